#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<name>/: a few valid and broken inputs
per format. Run again after changing it; fuzzers may add their own finds by
hand (crash reproducers go in the same folders)."""
import base64
import gzip
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(name, filename, data):
    folder = os.path.join(HERE, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, filename), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


payload = bytes((i * 31 ^ i >> 3) & 0xFF for i in range(3000))

# KTZ containers
def ktz(body, declared, version=2, kind=b"!", ctype=0):
    return b"KTZ" + kind + struct.pack(">HHIi", ctype, version, 0, declared) + body

z = zlib.compress(payload, 9)
put("ktz", "valid_v2.ktz", ktz(z, len(payload)))
put("ktz", "valid_v0.ktz", ktz(zlib.compress(b"hello"), 5, version=0))
put("ktz", "version3.ktz", ktz(z, len(payload), version=3))
put("ktz", "enciphered.ktz", ktz(z, len(payload), version=0, kind=b"p"))
put("ktz", "short_body.ktz", ktz(z, len(payload) + 100))
put("ktz", "long_body.ktz", ktz(z, len(payload) - 100))
put("ktz", "truncated.ktz", ktz(z[: len(z) // 2], len(payload)))
put("ktz", "huge_declared.ktz", ktz(z, -16))
put("ktz", "header_only.ktz", ktz(b"", 0))

# gzip and zlib streams
gz = gzip.compress(payload * 4)
put("gzip", "valid.gz", gz)
put("gzip", "valid.zlib", zlib.compress(payload))
put("gzip", "empty.gz", gzip.compress(b""))
put("gzip", "truncated.gz", gz[: len(gz) // 2])
put("gzip", "bad_crc.gz", gz[:-8] + b"\0\0\0\0" + gz[-4:])
put("gzip", "garbage", bytes(range(256)))

# base64
text = base64.b64encode(payload).decode()
put("base64", "wrapped.txt", "\n".join(text[i : i + 76] for i in range(0, len(text), 76)))
put("base64", "pad1.txt", "TWE=")
put("base64", "pad2.txt", "TQ==")
put("base64", "dangling.txt", "T=")
put("base64", "unpadded.txt", "TWFuTQ")
put("base64", "junk.txt", "@@!!\x00\xff==")

# zip archives holding "entry.txt"
def archive(method, content=b"level data " * 50, name="entry.txt"):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression=method) as zf:
        zf.writestr(name, content)
        zf.writestr("other.bin", b"x")
    return buf.getvalue()

good = archive(zipfile.ZIP_DEFLATED)
put("zip", "deflated.zip", good)
put("zip", "stored.zip", archive(zipfile.ZIP_STORED))
put("zip", "empty_entry.zip", archive(zipfile.ZIP_DEFLATED, b""))
put("zip", "other_name.zip", archive(zipfile.ZIP_DEFLATED, name="Entry.txt"))
put("zip", "truncated.zip", good[: len(good) // 2])
bad = bytearray(archive(zipfile.ZIP_STORED))
at = bad.find(b"level data")
bad[at] ^= 0xFF
put("zip", "bad_crc.zip", bytes(bad))
put("zip", "empty", b"")

# property lists
header = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n')
level = header + """<plist version="1.0">
<dict>
	<key>EntityList</key>
	<array>
		<dict>
			<key>className</key><string>EntityGoldCoin</string>
			<key>x</key><real>128.5</real>
			<key>y</key><integer>64</integer>
			<key>flip</key><false/>
		</dict>
		<dict><key>className</key><string>EntityHero</string><key>hp</key><integer>-3</integer><key>boss</key><true/></dict>
	</array>
	<key>when</key><date>2024-01-02T03:04:05Z</date>
	<key>blob</key><data>AAEC</data>
	<key>text</key><string>a &amp; b &lt;c&gt; &#x91D1;</string>
	<key>empty</key><string/>
	<key>nested</key><array><array><dict/></array><array/></array>
</dict>
</plist>
"""
put("plist", "level.plist", level)
put("plist", "array_root.plist", header + "<plist><array><integer>0x1F</integer><real>1e308</real></array></plist>")
put("plist", "truncated.plist", level[: len(level) // 2])
put("plist", "key_without_value.plist", "<plist><dict><key>a</key></dict></plist>")
put("plist", "bad_number.plist", "<plist><dict><key>a</key><integer>12abc</integer></dict></plist>")
put("plist", "deep.plist", "<plist>" + "<array>" * 120 + "</array>" * 120 + "</plist>")
put("plist", "unknown.plist", "<plist><dict><key>a</key><widget/></dict></plist>")
put("plist", "not_xml.plist", "\x00\x01plist")
put("plist", "not_utf8.plist", b"<plist><dict><key>a</key><string>\xff\xfe\xc3</string></dict></plist>")
put("plist", "undeclared_entity.plist", "<plist><dict><key>a</key><string>&nosuch;</string></dict></plist>")
put("plist", "text_round_trip.plist",
    "<plist><dict><key>cr</key><string>a&#13;&#10;b</string><key>blank</key><string>&#32;&#9;</string>"
    "<key>ctl</key><string>&#1;&#11;&#12;</string></dict></plist>")

# Bitmap font control files, text and binary ("BMF" blocks)
FNT_TEXT = (
    'info face="Seed" size=32 bold=0 italic=0 charset="" unicode=1 padding=1,2,3,4 spacing=1,1\n'
    "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1 packed=0\n"
    'page id=0 file="page.png"\n'
    "chars count=2\n"
    "char id=65 x=1 y=2 width=10 height=12 xoffset=-1 yoffset=3 xadvance=11 page=0 chnl=15\n"
    "char id=86 x=20 y=2 width=9 height=12 xoffset=0 yoffset=3 xadvance=10 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n"
)
put("fnt", "valid.fnt", FNT_TEXT)
put("fnt", "no_final_newline.fnt", FNT_TEXT + "char id=90 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1")
put("fnt", "unclosed_page.fnt", 'page id=0 file="page.png\n')
put("fnt", "negative_width.fnt", "char id=65 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n")
put("fnt", "long_line.fnt", "char " + "x" * 600 + "\n" + FNT_TEXT)


def bmf_block(kind, content):
    return struct.pack("<BI", kind, len(content)) + content


def bmf_char(cid, x, y, w, h, xo, yo, xa):
    return struct.pack("<IHHHHhhhBB", cid, x, y, w, h, xo, yo, xa, 0, 15)


bmf = (b"BMF\x03" + bmf_block(1, bytes(7) + bytes([1, 2, 3, 4]) + bytes(3))
       + bmf_block(2, struct.pack("<H", 40) + bytes(13))
       + bmf_block(3, b"page.png\0")
       + bmf_block(4, bmf_char(65, 1, 2, 10, 12, -1, 3, 11) + bmf_char(86, 20, 2, 9, 12, 0, 3, 10))
       + bmf_block(5, struct.pack("<IIh", 65, 86, -2)))
put("fnt", "valid_binary.fnt", bmf)
put("fnt", "binary_block_past_end.fnt", b"BMF\x03" + struct.pack("<BI", 4, 0x7FFFFFFF) + bmf_char(65, 0, 0, 1, 1, 0, 0, 1))
put("fnt", "binary_page_unterminated.fnt", b"BMF\x03" + bmf_block(3, b"page.png"))
put("fnt", "binary_truncated.fnt", bmf[:-7])


# Sprite-sheet dictionaries: the four formats, aliases, nine-patch frames
def plist(body):
    return header + '<plist version="1.0">' + body + "</plist>"


def frames(entries, fmt=None):
    meta = "" if fmt is None else "<key>metadata</key><dict><key>format</key><integer>%d</integer></dict>" % fmt
    return plist("<dict><key>frames</key><dict>" + entries + "</dict>" + meta + "</dict>")


put("spritesheet", "format0.plist", frames(
    "<key>a.png</key><dict><key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>10</real>"
    "<key>height</key><real>12</real><key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
    "<key>originalWidth</key><integer>-12</integer><key>originalHeight</key><integer>14</integer></dict>", 0))
put("spritesheet", "format1.plist", frames(
    "<key>b.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{1,1}</string>"
    "<key>sourceSize</key><string>{18,18}</string></dict>", 1))
put("spritesheet", "format2_nine_patch.plist", frames(
    "<key>btn.9.png</key><dict><key>frame</key><string>{{4,2},{20,10}}</string><key>rotated</key><true/>"
    "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{20,10}</string></dict>"
    "<key>plain.9.png</key><dict><key>frame</key><string>{{0,0},{30,30}}</string><key>offset</key>"
    "<string>{0,0}</string><key>sourceSize</key><string>{30,30}</string></dict>", 2))
put("spritesheet", "format3_aliases.plist", frames(
    "<key>c.png</key><dict><key>spriteSize</key><string>{8,8}</string><key>textureRect</key>"
    "<string>{{2,2},{8,8}}</string><key>textureRotated</key><false/><key>spriteOffset</key><string>{0,0}</string>"
    "<key>spriteSourceSize</key><string>{8,8}</string><key>aliases</key><array><string>alias_c</string>"
    "<string>other</string></array></dict>", 3))
put("spritesheet", "nine_patch_huge_rect.plist", frames(
    "<key>big.9.png</key><dict><key>frame</key><string>{{0,0},{1e30,nan}}</string><key>offset</key>"
    "<string>{0,0}</string><key>sourceSize</key><string>{1,1}</string></dict>", 2))
put("spritesheet", "bad_format.plist", frames("<key>d.png</key><string>not a dict</string>", 7))
put("spritesheet", "no_frames.plist", plist("<dict><key>metadata</key><dict/></dict>"))


# Char-map font property lists (their image is grid.png beside them)
def charmap(width, height, first, texture="grid.png"):
    return plist("<dict><key>textureFilename</key><string>%s</string><key>itemWidth</key><integer>%d</integer>"
                 "<key>itemHeight</key><integer>%d</integer><key>firstChar</key><integer>%d</integer></dict>"
                 % (texture, width, height, first))


put("charmap", "digits.plist", charmap(12, 32, 48))
put("charmap", "first_char_max.plist", charmap(12, 32, 2147483647))
put("charmap", "last_code_point.plist", charmap(12, 32, 0x10FFFF - 9))
put("charmap", "zero_cells.plist", charmap(0, 0, 48))
put("charmap", "missing_image.plist", charmap(12, 32, 48, "nowhere.png"))

# Bitmap fonts whose page is page.png beside them
fnt_text = ("info face=\"Fuzz\" size=32\ncommon lineHeight=32 base=26 scaleW=64 scaleH=64 pages=1\n"
            "page id=0 file=\"page.png\"\nchars count=3\n"
            "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0\n"
            "char id=86 x=10 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0\n"
            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0\n"
            "kernings count=1\nkerning first=65 second=86 amount=-2\n")
put("fntatlas", "text.fnt", fnt_text)
put("fntatlas", "no_page.fnt", fnt_text.replace("page.png", "missing.png"))
put("fntatlas", "char_outside_page.fnt", fnt_text.replace("x=10 y=0 width=10", "x=60 y=60 width=1000"))


def bmf_block(kind, body):
    return bytes([kind]) + struct.pack("<I", len(body)) + body


bmf = b"BMF\x03"
bmf += bmf_block(1, struct.pack("<hBBHHHBBBBBBBB", 32, 0, 0, 100, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0) + b"Fuzz\x00")
bmf += bmf_block(2, struct.pack("<HHHHHBBBBB", 32, 26, 64, 64, 1, 0, 0, 0, 0, 0))
bmf += bmf_block(3, b"page.png\x00")
bmf += bmf_block(4, struct.pack("<IHHHHhhhBB", 65, 0, 0, 10, 12, 0, 2, 11, 0, 15)
                 + struct.pack("<IHHHHhhhBB", 86, 10, 0, 10, 12, 0, 2, 11, 0, 15))
bmf += bmf_block(5, struct.pack("<IIh", 65, 86, -2))
put("fntatlas", "binary.fnt", bmf)


# A tiny TrueType font: glyphs .notdef, A and V, a format 4 character map
# and a kerning pair A-V.
def truetype():
    def simple_glyph(points):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        out = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
        out += struct.pack(">HH", len(points) - 1, 0) + bytes([1] * len(points))
        px = py = 0
        for x, _ in points:
            out += struct.pack(">h", x - px)
            px = x
        for _, y in points:
            out += struct.pack(">h", y - py)
            py = y
        return out + (b"\0" if len(out) % 2 else b"")

    glyphs = [b"", simple_glyph([(0, 0), (300, 700), (600, 0)]), simple_glyph([(0, 700), (600, 700), (300, 0)])]
    loca, offset = b"", 0
    for g in glyphs:
        loca += struct.pack(">H", offset // 2)
        offset += len(g)
    loca += struct.pack(">H", offset // 2)
    segments = [(0x41, 0x41, 1 - 0x41), (0x56, 0x56, 2 - 0x56), (0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, 4, 1, 2 * n - 4)
    sub += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    sub += b"".join(struct.pack(">H", s[0]) for s in segments)
    sub += b"".join(struct.pack(">h", s[2]) for s in segments) + b"\0\0" * n
    tables = {
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub,
        b"glyf": b"".join(glyphs),
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             0, 0, 600, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3),
        b"hmtx": struct.pack(">HhHhHh", 500, 0, 600, 0, 600, 0),
        b"kern": struct.pack(">HHHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 1, 2, -80),
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, 3, 3, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": struct.pack(">HHH", 0, 0, 6),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x10000, len(tags), 128, 3, len(tags) * 16 - 128)
    data_offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        t = tables[tag]
        out += tag + struct.pack(">III", 0, data_offset + len(body), len(t))
        body += t + b"\0" * (-len(t) % 4)
    return out + body


ttf = truetype()
put("truetype", "tiny.ttf", ttf)
put("truetype", "tiny_cut.ttf", ttf[: len(ttf) * 2 // 3])
put("truetype", "tiny_distance_field.ttf", ttf + b"\0")  # length picks the glyph form
put("truetype", "tiny_outline.ttf", ttf + b"\0\0")
put("truetype", "not_a_font.ttf", b"\0\1\0\0" + b"\xff" * 40)

# File-name lookup dictionaries
def lookup(version, names):
    entries = "".join("<key>%s</key><string>%s</string>" % n for n in names)
    return plist("<dict><key>metadata</key><dict><key>version</key><integer>%d</integer></dict>"
                 "<key>filenames</key><dict>%s</dict></dict>" % (version, entries))


put("lookup", "renames.plist", lookup(1, [("a.png", "present.png"), ("b.png", "missing.png"), ("", "present.png"),
                                          ("/abs/c.png", "present.png"), ("d.png", "../present.png")]))
put("lookup", "version2.plist", lookup(2, [("a.png", "present.png")]))
put("lookup", "no_metadata.plist", plist("<dict><key>filenames</key><dict/></dict>"))
