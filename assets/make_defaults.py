#!/usr/bin/env python3
"""Write the installation's default settings files into assets/date/.

They are GBK with CRLF line ends, as the program reads and writes them: the designed
titles, the designed places of the nine draggable controls, and our own draw sounds and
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
    write_ini("系统配置.ini", [("System configuration", [
        ("Company name", "翠鸮软件工作室"),
        ("Winning the title", "2017年获奖名单"),
        ("Particular year", "2017年"),
        ("People", "52"),
    ])])
    places = [
        ("外形框1", 176, 120), ("超级按钮5", 568, 527), ("透明标签6", -24, 104),
        ("透明标签8", 496, 24), ("透明标签1", 530, 256), ("透明标签2", 530, 302),
        ("透明标签3", 530, 440), ("透明标签4", 530, 348), ("透明标签5", 530, 394),
    ]
    sections = []
    for name, x, y in places:
        sections.append((name + "x", [(name + "x", str(x))]))
        sections.append((name + "y", [(name + "y", str(y))]))
    for key, path in [("startmusie", "Sound/开始抽奖.wav"), ("musie", "Sound/抽奖过程.wav"),
                      ("endmusie", "Sound/结束抽奖.wav"), ("bjmusie", "Sound/颁奖声音.wav"),
                      ("背景图", "background.jpg")]:
        sections.append((key, [(key, path)]))
    write_ini("pos.ini", sections)


if __name__ == "__main__":
    main()
