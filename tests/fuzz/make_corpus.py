#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/ beside this script.

Inputs are laid out as FuzzedDataProvider reads them: strings end at a backslash followed
by another byte, whole numbers and picks come from the end. Inputs a long run found
faults with (found-*) are added beside these by hand."""
import io
import os
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
SEP = b'\\;'


def enc(s):
    return s.encode('gbk') if isinstance(s, str) else s


def put(folder, name, data):
    os.makedirs(os.path.join(here, 'corpus', folder), exist_ok=True)
    with open(os.path.join(here, 'corpus', folder, name), 'wb') as f:
        f.write(data)


def ini(section, key, value, content, name):
    put('ini', name, enc(section) + SEP + enc(key) + SEP + enc(value) + SEP + enc(content))


def text(ignore_case, sub, body, name, start=1):
    put('text', name, bytes([ignore_case]) + enc(sub) + SEP + enc(body) + bytes([start]))


def listfile(body, pick, name):
    put('listimport', name, body + bytes([pick]))


root = os.path.join(here, '..', '..', 'assets', 'date')
pos = open(os.path.join(root, 'pos.ini'), 'rb').read()
cfg = open(os.path.join(root, '系统配置.ini'), 'rb').read()
ini('背景图', '背景图', 'a.jpg', pos, 'defaults-pos')
ini('System configuration', 'Company name', '翠鸮软件工作室', cfg, 'defaults-settings')
ini('a', 'j', '2', b'[a]\r\nk=1\r', 'lone-cr-end')
ini('a', 'k', '2', b'[a]\rk=1\r[b]\rk=3\r', 'old-mac')
ini(b'\x81', 'k', 'v', b'[\x81]\r\nk=v\r\n', 'lead-byte-section')
ini(b'\x81]', 'k', 'v', b'[\x81]]\r\nk=1\r\n', 'trail-bracket-section')
ini('lujing', 'lujing', 'C:\\\\名单.txt',
    b'\xef\xbb\xbf' + enc('; comment\r\n[ lujing ]\r\n lujing = x \r\n\r\n[其它]\r\nx=1'),
    'bom-blanks-comment')
ini('透明标签5x', '透明标签5x', '590', b'[a]\nk=1\n', 'lf-file')

text(1, b'\x81\x61', b'\x81\x41a\x81\x61A', 'fold-trail')
text(0, b'\\\\', b'\x9c\\\\\\\\x', 'trail-backslash')
text(0, '\r\n', '1陈一木1\r\n2吴三禾2\r\n3张三丰3', 'roster-lines')
text(1, b'a\x81', b'a\x81\x41a\x81', 'lone-lead-needle')
text(0, b'\xb0\xb0', b'a\xb0\xb0\xb0\xb0', 'double-lead')
text(1, 'ABC', 'abc陈ABC', 'ascii-case')

names = ['陈一木', '吴三禾', '张三丰', '李四', '王小二']
plain = '\r\n'.join(f'{i}{names[i % 5]}{i}' for i in range(1, 41))
listfile(plain.encode('gbk'), 0, 'gbk-crlf.txt')
listfile(plain.replace('\r\n', '\n').encode('utf-8'), 0, 'utf8-lf.txt')
listfile(b'\xef\xbb\xbf' + plain.encode('utf-8'), 0, 'utf8-bom.txt')
listfile(b'\xff\xfe' + plain.encode('utf-16-le'), 0, 'utf16le.txt')
listfile(b'\xfe\xff' + plain.replace('\r\n', '\r').encode('utf-16-be'), 0, 'utf16be-cr.txt')
csv = '序号,姓名,部门\r\n' + '\r\n'.join(f'{i},{names[i % 5]},"市场,销售"' for i in range(1, 21))
listfile(csv.encode('gbk'), 1, 'table.csv')
listfile(('序号;姓名\n' + '\n'.join(f'{i};{names[i % 5]}' for i in range(1, 11))).encode('utf-8'),
         1, 'semicolon.csv')
listfile(b'\x00\x01\x02binary', 0, 'binary.txt')

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
parts = {
    '[Content_Types].xml':
        '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="rels" ContentType="application/'
        'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
        'ContentType="application/xml"/></Types>',
    '_rels/.rels':
        f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PKG}"><Relationship '
        f'Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    'xl/workbook.xml':
        f'<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="{MAIN}" xmlns:r="{REL}">'
        '<sheets><sheet name="名单" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels':
        f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PKG}"><Relationship '
        f'Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    'xl/sharedStrings.xml':
        f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{MAIN}"><si><t>姓名</t></si>' +
        ''.join(f'<si><t>{n}</t></si>' for n in names) +
        '<si><r><t>王</t></r><r><t>五</t></r><rPh><t>wang</t></rPh></si></sst>',
}
rows = '<row r="1"><c r="A1" t="inlineStr"><is><t>序号</t></is></c><c r="B1" t="s"><v>0</v></c></row>'
for i in range(1, 13):
    rows += (f'<row r="{i + 1}"><c r="A{i + 1}"><v>{i}</v></c>'
             f'<c r="B{i + 1}" t="s"><v>{1 + i % 6}</v></c></row>')
parts['xl/worksheets/sheet1.xml'] = (f'<?xml version="1.0" encoding="UTF-8"?><worksheet '
                                     f'xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>')
for name, method, kept in [('workbook.xlsx', zipfile.ZIP_DEFLATED, parts),
                           ('workbook-stored-sheet-only.xlsx', zipfile.ZIP_STORED,
                            {k: v for k, v in parts.items() if 'sheet1' in k or 'shared' in k})]:
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w', method) as z:
        for part, xml in kept.items():
            z.writestr(part, xml)
    listfile(buf.getvalue(), 3, name)


# The journal: sealed lines (first byte 1), the records as the program writes them less
# their check, which the target adds. Damaged journals a restart must refuse or mend.
def rec(draw, kind, *fields):
    return '\t'.join(['2026-12-31 20:00:00', f'第{draw}次', kind, *fields])


def build(draw, count=40):
    return rec(draw, '开始', f'人数={count}', '奖项=5/10/20', '显示=姓名', 'SHA256=' + '0' * 64)


def picks(draw, stage, prefix, first, tickets):
    return [rec(draw, '抽中', f'轮={stage}', f'奖位={prefix}{first + k}', f'票号={t}',
                f'显示为={t}') for k, t in enumerate(tickets)]


def journal(lines, name):
    put('journal', name, b'\x01' + '\r\n'.join(lines).encode('gbk'))


press1 = picks(1, 1, '三等奖', 1, [1, 2, 3, 4, 5])
journal([build(1), *press1, *picks(1, 2, '三等奖', 6, [6, 7, 8, 9, 10])], 'two-presses')
journal([build(1), *press1, rec(1, '结束'), *picks(2, 1, '三等奖', 1, [7, 8, 9])],
        'later-draw-without-start')
journal([build(1), *press1, rec(1, '结束'), *picks(1, 2, '三等奖', 6, [9])], 'pick-after-end')
journal([build(1), *picks(1, 1, '三等奖', 1, [1, 2, 3, 4, 2])], 'ticket-twice')
journal([build(1), *press1, *picks(1, 1, '三等奖', 3, [9])], 'slot-twice')
journal([build(1), *picks(1, 2, '三等奖', 6, [1, 2, 3, 4, 5]), *picks(1, 1, '三等奖', 1, [6])],
        'stage-backwards')
journal([build(1), *picks(1, 1, '特等奖', 1, [3])], 'grand-prize-at-stage-one')
journal([build(1, 1000000000), *press1], 'count-of-a-thousand-million')
journal([build(2147483647), *picks(2147483647, 1, '三等奖', 1, [1, 2, 3, 4, 5])], 'draw-past-int')
journal([build(1), *press1, *picks(1, 2, '三等奖', 6, [6, 7, 8])], 'press-cut-short')
journal([build(1), *press1, *picks(1, 2, '三等奖', 6, [6, 7, 8, 9, 10]), rec(1, '重置'),
         *picks(1, 1, '三等奖', 1, [11, 12, 13, 14, 15])], 'reset-while-rolling')
journal([build(1), *press1, rec(1, '补抽', '轮=1', '奖位=三等奖2', '原票号=2', '原显示为=2',
                               '票号=30', '显示为=30')], 'redraw')
journal([build(1), *picks(1, 1, '三等奖', 1, [4294967297, 2, 3, 4, 5])], 'ticket-wraps-int')
proof = rec(1, '核验', 'SHA256=' + '1' * 64, '算法=HMAC-SHA256-CTR/1', '承诺=' + '2' * 64,
            '外部值=骰子 3 5', '种子=' + '3' * 64)
journal([build(1), proof, *press1], 'proof')
journal([build(1), *press1, proof], 'proof-after-picks')
# Tonight's earlier winners left out: a pool without them, a pick of one, a range past the list.
out = rec(1, '不参加', '票号=6,9-12')
journal([build(1), proof, out, *press1, rec(1, '全员参加')], 'left-out')
journal([build(1), proof, out, *picks(1, 1, '三等奖', 1, [1, 2, 3, 4, 10])], 'left-out-picked')
journal([build(1), proof, rec(1, '不参加', '票号=2-2147483647'), *press1], 'left-out-range')
# Files that would lose people if read as far as they go: each is refused.
listfile(('姓名,部门\r\n张三,销售\r\n"李四,研发\r\n' +
          ''.join(f'王{i},研发\r\n' for i in range(101))).encode('gbk'), 1, 'csv-unclosed-quote.csv')
listfile('姓名;部门\n张三;销售\n"李"四;研发\n王五;研发\n"赵六";研发\n'.encode('utf-8'), 1,
         'csv-quote-closed-inside-name.csv')
listfile('姓名,部门\r\n'.encode('gbk'), 1, 'csv-header-only.csv')
listfile(' \r\n\t\r\n\xa1\xa1\r\n'.encode('latin-1'), 0, 'blank-lines.txt')


def workbook(name, rows, shared=None, target='worksheets/sheet1.xml', more=None, claims=None):
    kept = {k: v for k, v in parts.items() if 'sheet1' not in k and 'shared' not in k}
    kept['xl/_rels/workbook.xml.rels'] = kept['xl/_rels/workbook.xml.rels'].replace(
        'worksheets/sheet1.xml', target)
    kept['xl/worksheets/sheet1.xml'] = (f'<?xml version="1.0" encoding="UTF-8"?><worksheet '
                                        f'xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>')
    if shared is not None:
        kept['xl/sharedStrings.xml'] = f'<sst xmlns="{MAIN}">{shared}</sst>'
    kept.update(more or {})
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:
        for part, xml in kept.items():
            z.writestr(zipfile.ZipInfo(part, (2024, 1, 1, 0, 0, 0)), xml,
                       compress_type=zipfile.ZIP_DEFLATED)
    data = bytearray(buf.getvalue())
    # A size the archive claims for a part, in its local header and the central directory.
    for part, size in (claims or {}).items():
        for signature, size_at, name_at in ((b'PK\x01\x02', 24, 46), (b'PK\x03\x04', 22, 30)):
            at = data.find(signature)
            while at >= 0:
                if data[at + name_at:at + name_at + len(part)] == part.encode():
                    data[at + size_at:at + size_at + 4] = size.to_bytes(4, 'little')
                at = data.find(signature, at + 4)
    listfile(bytes(data), 3, name)


head = ('<row r="1"><c r="A1" t="inlineStr"><is><t>工号</t></is></c>'
        '<c r="B1" t="inlineStr"><is><t>姓名</t></is></c></row>')
staff = ''.join(f'<row r="{i}"><c r="A{i}"><v>{1000 + i}</v></c><c r="B{i}" t="inlineStr">'
                f'<is><t>{names[i % 5]}</t></is></c></row>' for i in range(2, 42))
workbook('workbook-relation-loop.xlsx', head + staff, target='workbook.xml')
workbook('workbook-empty-sheet.xlsx', '')
workbook('workbook-header-only.xlsx', head)
workbook('workbook-chart-first.xlsx', head + staff, target='chartsheets/sheet1.xml',
         more={'xl/chartsheets/sheet1.xml': f'<chartsheet xmlns="{MAIN}"><sheetPr/></chartsheet>'})
workbook('workbook-missing-shared-text.xlsx',
         head + '<row r="2"><c r="B2" t="s"><v>99999999999</v></c></row>' + staff, '<si><t>甲</t></si>')
workbook('workbook-text-used-on-every-row.xlsx',
         head + ''.join(f'<row r="{i}"><c r="B{i}" t="s"><v>0</v></c></row>' for i in range(2, 42)),
         '<si><t>' + '名' * 3000 + '</t></si>')
workbook('workbook-claims-huge-sheet.xlsx', head + staff,
         claims={'xl/worksheets/sheet1.xml': 80 << 20})
workbook('workbook-far-cell-empty-texts.xlsx',
         head + staff + '<row r="1048576"><c r="XFD1048576" t="s"><v>0</v></c></row>',
         '<si><t>甲</t></si>' + '<si/>' * 100000)
