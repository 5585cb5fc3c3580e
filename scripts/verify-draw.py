#!/usr/bin/env python3
"""Checks the draws of a 翠鸮抽奖系统 journal against the participant list, on its own.

    python3 verify-draw.py 抽奖记录.txt 本次抽奖名单.txt [--draw N]

Python 3 and its standard library only, so that nobody has to trust the program itself.
It prints what the program's `luckydraw --verify` prints: exit status 0 when every pick
agrees with the formula, 1 at the first disagreement, 2 when a file cannot be read.
The formula is explained in docs/verifying-a-draw.md.
"""
import hashlib
import hmac
import sys

KIND = {"开始": "build", "核验": "proof", "抽中": "pick", "补抽": "redraw",
        "重置": "reset", "结束": "end", "放弃": "abandon", "不参加": "exclude",
        "全员参加": "rejoin", "加抽": "extra"}
FIELDS = {"build": 7, "pick": 7, "redraw": 9, "proof": 8, "end": 3, "abandon": 3, "exclude": 4,
          "rejoin": 3, "extra": 7}
PRIZES = [("特等奖", 1), ("一等奖", 5), ("二等奖", 10), ("三等奖", 20)]


def number(text, most=2**31 - 1):  # digits only, else -1, as the program reads them
    ok = 0 < len(text) <= 18 and all(c in "0123456789" for c in text)
    return int(text) if ok and int(text) <= most else -1


def unescape(field):  # "%XX" (capital hex digits) stands for a byte
    out, i = bytearray(), 0
    while i < len(field):
        if field[i:i + 1] != b"%":
            out.append(field[i]); i += 1; continue
        pair = field[i + 1:i + 3]
        if len(pair) < 2 or any(c not in b"0123456789ABCDEF" for c in pair):
            return None
        out.append(int(pair, 16)); i += 3
    return bytes(out)


def records(journal):  # GBK lines ended by CRLF, each checked by the SHA-256 of its body
    for line in journal.split(b"\r\n")[:-1]:
        body, mark, check = line.rpartition(b"\t#")
        if not mark or hashlib.sha256(body).hexdigest()[:8].encode() != check:
            continue
        fields = [unescape(f) for f in body.split(b"\t")]
        if None in fields or not 3 <= len(fields) <= 40000:
            continue
        fields = [f.decode("gbk", "replace") for f in fields]
        kind = KIND.get(fields[2])
        draw = fields[1]
        if kind is None or not (draw.startswith("第") and draw.endswith("次")) or \
                FIELDS.get(kind, len(fields)) != len(fields):
            continue
        draw = number(draw[1:-1], 10**18 - 1)
        if draw < 1:
            continue
        value = [f.partition("=")[2] for f in fields] + [""] * 5
        excluded = ranges(value[3]) if kind == "exclude" else []
        if excluded is None:
            continue
        picked = kind in ("pick", "redraw", "extra")
        yield dict(kind=kind, time=fields[0], draw=draw, count=number(value[3]), plan=value[4],
                   fields=value, slot=value[4] if picked else "",
                   ticket=number(value[len(fields) - 2]) if picked else 0,
                   old=number(value[5]) if kind == "redraw" else 0, excluded=excluded)


def ranges(text):  # "3,17,40-44": ascending tickets, else None, as the program reads them
    out = []
    for piece in text.split(","):
        low, dash, high = piece.partition("-")
        low, high = number(low), number(high) if dash else number(low)
        if low <= (out[-1] if out else 0) or high < low or len(out) + high - low >= 10**6:
            return None
        out += range(low, high + 1)
    return out or None


def compact(tickets):  # the other way round
    parts, i = [], 0
    while i < len(tickets):
        j = i
        while j + 1 < len(tickets) and tickets[j + 1] == tickets[j] + 1:
            j += 1
        parts.append(str(tickets[i]) + (f"-{tickets[j]}" if j > i else ""))
        i = j + 1
    return ",".join(parts)


def split_lines(text):  # CR, LF and CRLF all end a line; a break at the very end adds none
    lines = text.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
    return lines[:-1] if lines[-1] == b"" else lines


def title(slot):  # "三等奖3" is shown as "三等奖第3位", the single special prize as "特等奖"
    if "|" in slot:  # place 7 of a programme's prize: "幸运奖|7"
        name, place = slot.rsplit("|", 1)
        return f"{name}第{place}位"
    at = next((i for i, c in enumerate(slot) if c in "0123456789"), len(slot))
    return slot[:at] if slot[:at] == "特等奖" or at == len(slot) else f"{slot[:at]}第{slot[at:]}位"


def check(build, proof, later, lines):
    n, out = build["draw"], []
    fingerprint, algorithm, commitment, outside, seed = proof["fields"][3:8]
    out.append(f"第{n}次抽奖（{build['time']} 开始）")
    out.append(f"  人数 {build['count']}，奖项 {build['plan']}，算法 {algorithm}")
    fail = lambda why: (out + [f"不符：第{n}次抽奖{why}"], False)
    if algorithm != "HMAC-SHA256-CTR/1":
        return fail(f"用的算法 {algorithm} 不是这个核对程序认识的 HMAC-SHA256-CTR/1。")
    try:
        key = bytes.fromhex(seed) if len(seed) == 64 else None
    except ValueError:
        key = None
    if key is None:
        return fail("的种子不是 64 位十六进制数。")
    if hashlib.sha256(key).hexdigest() != commitment:
        return fail(f"的种子与承诺值不符（种子的 SHA-256 是 {hashlib.sha256(key).hexdigest()}，"
                    f"记录的承诺值是 {commitment}）。")
    out.append(f"  承诺值 {commitment}：与种子相符")
    listed = hashlib.sha256(b"".join(line + b"\n" for line in lines)).digest()
    if listed.hex() != fingerprint:
        return fail(f"的名单指纹不符（名单算出 {listed.hex()}，记录的是 {fingerprint}）："
                    "名单被改动过，或不是这次抽奖的名单。")
    if len(lines) != build["count"]:
        return fail(f"记录的人数是 {build['count']}，名单有 {len(lines)} 行。")
    out.append(f"  名单指纹 {fingerprint}：与名单相符")
    out.append(f"  外部值：{outside or '（无）'}")
    out.append(f"  种子 {seed}")

    def words():  # HMAC-SHA-256(seed, outside ‖ fingerprint ‖ counter), four words a block
        counter = 0
        while True:
            block = hmac.new(key, outside.encode() + listed + counter.to_bytes(8, "big"),
                             hashlib.sha256).digest()
            yield from (int.from_bytes(block[i:i + 8], "big") for i in range(0, 32, 8))
            counter += 1

    def winner(t):
        line = lines[t - 1] if 1 <= t <= len(lines) else b""
        line = line.split(b"\t")[0]  # the person's other columns follow a TAB
        k = str(t).encode()
        name = line[len(k):len(line) - len(k)] if len(line) >= 2 * len(k) and \
            line.startswith(k) and line.endswith(k) else line
        name = name.decode("gbk", "replace").strip(" \t\u3000")
        return f"票号 {t}" + (f" {name}" if name else "")

    stream, pool, board, taken = words(), list(range(1, build["count"] + 1)), {}, 0
    drawn_prizes = {}  # a programme's prizes in the order drawn
    for r in later:
        if r["kind"] == "reset":
            board.clear()
        if r["kind"] == "exclude" and taken == 0:  # tonight's earlier winners stay out
            out_of_pool = set(r["excluded"])
            pool = [t for t in pool if t not in out_of_pool]
            out.append(f"  今晚已中奖、不参加的票号：{compact(r['excluded'])}，奖池 {len(pool)} 人")
        if r["kind"] not in ("pick", "redraw", "extra"):
            continue
        taken += 1
        where = title(r["slot"]) if r["slot"] else "未上榜"
        if not pool:
            return fail(f"第{taken}次抽取（{where}）时奖池已空。")
        w = next(stream)
        while w >= 2**64 - 2**64 % len(pool):  # no position may come up more often
            w = next(stream)
        expected = pool.pop(w % len(pool))
        if r["ticket"] != expected:
            return fail(f"第{taken}次抽取（{where}）：记录的票号是 {r['ticket']}，按公式应为 {expected}。")
        redraw = r["kind"] == "redraw"
        out.append(f"  {'补抽 ' if redraw else ''}{where}：{winner(expected)}"
                   + (f"（替换票号 {r['old']}）" if redraw else ""))
        if r["slot"]:
            board[r["slot"]] = expected
            if "|" in r["slot"]:
                drawn_prizes.setdefault(r["slot"].rsplit("|", 1)[0], None)
    out.append("  中奖者：")
    for prize, slots in PRIZES:
        won = [winner(board[f"{prize}{k}"]) for k in range(1, slots + 1) if f"{prize}{k}" in board]
        if won:
            out.append(f"    {prize}：" + "、".join(won))
    for prize in reversed(list(drawn_prizes)):  # the one drawn last first, as on the board
        won = []
        while f"{prize}|{len(won) + 1}" in board:
            won.append(winner(board[f"{prize}|{len(won) + 1}"]))
        if won:
            out.append(f"    {prize}：" + "、".join(won))
    out.append(f"  {taken} 次抽取全部与公式相符。")
    return out, True


def main(argv):
    only = None
    if len(argv) == 5 and argv[3] == "--draw" and argv[4].isdigit():
        only = int(argv[4])
    elif len(argv) != 3:
        sys.stderr.write("用法：python3 verify-draw.py 抽奖记录.txt 本次抽奖名单.txt [--draw 第几次]\n")
        return 2
    try:
        journal = open(argv[1], "rb").read()
        listed = open(argv[2], "rb").read()
    except OSError as error:
        sys.stderr.write(f"无法读取 {error.filename}：{error.strerror}\n")
        return 2
    if listed.startswith(b"\xef\xbb\xbf"):
        listed = listed[3:].decode("utf-8", "replace").encode("gbk", "replace")
    elif not listed.isascii():
        try:
            listed = listed.decode("utf-8").encode("gbk", "replace")
        except UnicodeDecodeError:
            pass  # GBK already
    lines, all_records, report, checked = split_lines(listed), list(records(journal)), [], 0
    for i, (build, proof) in enumerate(zip(all_records, all_records[1:])):
        if build["kind"] != "build" or only not in (None, build["draw"]):
            continue
        if proof["kind"] != "proof" or proof["draw"] != build["draw"]:
            report.append(f"第{build['draw']}次抽奖没有核验记录（旧版本的抽奖），跳过。")
            continue
        checked += 1
        later = [r for r in all_records[i + 1:] if r["draw"] == build["draw"]]
        out, agrees = check(build, proof, later, lines)
        report += out
        if not agrees:
            break
    else:
        if checked == 0:
            report.append(f"抽奖记录里没有第{only}次抽奖的核验记录。" if only
                          else "抽奖记录里没有可以核对的抽奖。")
        else:
            report.append("全部相符。")
    sys.stdout.buffer.write("".join(line + "\n" for line in report).encode("utf-8"))
    return 0 if checked and report[-1] == "全部相符。" else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
