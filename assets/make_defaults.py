#!/usr/bin/env python3
"""Write the installation's default settings files into assets/date/.

They are GBK with CRLF line ends, as the program reads and writes them: the company
name, the designed places of the nine draggable controls, and our own draw sounds and
background picture. Paths are relative to the run directory, which the program makes its
current directory at start, so the installation can be moved as a whole.

    python3 assets/make_defaults.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write_ini(name, sections):
    lines = []
    for section, entries in sections:
        lines.append("[%s]" % section)
        lines.extend("%s=%s" % kv for kv in entries)
    data = ("\r\n".join(lines) + "\r\n").encode("gbk")
    with open(os.path.join(HERE, "date", name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(os.path.join(HERE, "date"), exist_ok=True)
    # No year line and no winners title: until the operator stores them, the program shows
    # the year of the party ("2026年", "2026年获奖名单").
    write_ini("系统配置.ini", [("System configuration", [
        ("Company name", "翠鸮软件工作室"),
        ("People", "52"),
    ])])
    # Laid out for a 1280 x 800 projector picture, still whole on 1024 x 768: the board on
    # the left, the drums and the start button on the right, the titles above, nothing
    # overlapping (the places of the window design put the company name over the board), and
    # the drums in the order of the board's slots, so the audience reads the winners in the
    # order they are written down.
    places = [
        ("外形框1", 110, 215), ("超级按钮5", 660, 600), ("透明标签6", 76, 100),
        ("透明标签8", 412, 14), ("透明标签1", 695, 300), ("透明标签2", 695, 350),
        ("透明标签3", 695, 400), ("透明标签4", 695, 450), ("透明标签5", 695, 500),
    ]
    sections = []
    for name, x, y in places:
        sections.append((name + "x", [(name + "x", str(x))]))
        sections.append((name + "y", [(name + "y", str(y))]))
    for key, path in [("startmusie", "Sound/开始抽奖.wav"), ("musie", "Sound/抽奖过程.wav"),
                      ("endmusie", "Sound/结束抽奖.wav"), ("bjmusie", "Sound/颁奖声音.wav"),
                      ("背景图", "background.jpg")]:
        sections.append((key, [(key, path)]))
    # The places above are measured on a 1280 x 800 stage, which the program scales to
    # whatever screen it fills.
    sections.append(("Stage", [("Width", "1280"), ("Height", "800")]))
    write_ini("pos.ini", sections)


if __name__ == "__main__":
    main()
