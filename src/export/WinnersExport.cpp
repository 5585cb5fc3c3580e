#include "export/WinnersExport.h"

namespace lottery {

void WinnersExport::Save() {}

}  // namespace lottery
