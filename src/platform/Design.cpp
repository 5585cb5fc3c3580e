/*
 * Turns a design's plain fields into a Control, converting the designed text from UTF-8 to GBK so
 * captions are stored in GBK.
 */
#include "platform/Design.h"

#include <utility>

#include "platform/Gbk.h"

namespace lottery {

Control MakeControl(std::string name, Kind kind, std::string parent, int left, int top, int width,
                    int height, std::string_view utf8Caption) {
    Control c;
    c.name = std::move(name);
    c.kind = kind;
    c.parent = std::move(parent);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = Utf8ToGbk(utf8Caption);
    return c;
}

}  // namespace lottery
