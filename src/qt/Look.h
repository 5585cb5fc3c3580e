#pragma once
// Colours of the draw screen, chosen to read from the back of a hall on a projector: gold on
// deep red and black.
#include <QColor>

namespace lottery::qt::look {

inline const QColor kGoldLight{0xFF, 0xF4, 0xC8};
inline const QColor kGold{0xF6, 0xC8, 0x4C};
inline const QColor kGoldDeep{0xC8, 0x8A, 0x1E};
inline const QColor kGoldLine{0xD4, 0xAF, 0x37};
inline const QColor kRedDark{0x5C, 0x08, 0x0C};
inline const QColor kRedText{0x7A, 0x0E, 0x0E};
inline const QColor kLabelText{0xFF, 0xE8, 0xA8};
inline const QColor kPanel{0x1A, 0x05, 0x08, 190};
inline const QColor kBar{0x10, 0x02, 0x04, 200};
inline const QColor kShadow{0, 0, 0, 130};

}  // namespace lottery::qt::look
