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
