#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<name>/: a few valid and broken inputs
per format. Run again after changing it; fuzzers may add their own finds by
hand (crash reproducers go in the same folders). Names given on the command
line limit the run to those corpora."""
import base64
import gzip
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ONLY = set(sys.argv[1:])


def put(name, filename, data):
    if ONLY and name not in ONLY:
        return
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
# Declares one byte more than the fuzz target takes (1 MiB).
put("ktz", "over_limit.ktz", ktz(zlib.compress(bytes((1 << 20) + 1), 9), (1 << 20) + 1))

# gzip and zlib streams
gz = gzip.compress(payload * 4)
put("gzip", "valid.gz", gz)
put("gzip", "valid.zlib", zlib.compress(payload))
put("gzip", "empty.gz", gzip.compress(b""))
put("gzip", "truncated.gz", gz[: len(gz) // 2])
put("gzip", "bad_crc.gz", gz[:-8] + b"\0\0\0\0" + gz[-4:])
put("gzip", "garbage", bytes(range(256)))
# Unpacks to one byte more than the fuzz target takes (1 MiB).
put("gzip", "over_limit.gz", gzip.compress(bytes((1 << 20) + 1), mtime=0))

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

# Many records: small versions of binary files of millions of letters or
# kerning pairs, which are refused past their budgets (65,536 letters,
# 131,072 pairs) from the blocks' sizes.
put("fnt", "binary_many_pairs.fnt", b"BMF\x03" + bmf_block(4, bmf_char(65, 1, 2, 10, 12, -1, 3, 11))
    + bmf_block(5, b"".join(struct.pack("<IIh", i >> 8, i & 0xFF, 1) for i in range(4000))))
put("fnt", "binary_many_chars.fnt", b"BMF\x03" + bmf_block(2, struct.pack("<H", 40) + bytes(13))
    + bmf_block(4, b"".join(bmf_char(i, 0, 0, 1, 1, 0, 0, 1) for i in range(1000)))
    + bmf_block(4, b"".join(bmf_char(i, 0, 0, 1, 1, 0, 0, 1) for i in range(1000))))
# Kerning keys that repeat once kept as first * 65536 + second in 32 bits
# (first letters a multiple of 2^24), in a file without pages: 16,000 such
# pairs took seconds in the table's buckets. Pairs are kept whole, and a
# pair given twice refuses the file.
put("fnt", "binary_colliding_pairs.fnt", b"BMF\x03" + bmf_block(4, bmf_char(65, 1, 2, 10, 12, -1, 3, 11))
    + bmf_block(5, b"".join(struct.pack("<IIh", (i // 4 % 256) << 24, i % 4, 1) for i in range(400))))
put("fnt", "text_pair_twice.fnt", FNT_TEXT + "kerning first=65 second=86 amount=-2\n"
    "kerning first=16777216 second=86 amount=1\nkerning first=65 second=86 amount=3\n")


# Older binary export containers, encoded by tools/containerwriter (built by
# the test build; CONTAINERWRITER names another binary), then damaged.
import subprocess
import tempfile

WRITER = os.environ.get("CONTAINERWRITER",
                        os.path.join(HERE, "..", "..", "build", "test", "tools", "containerwriter", "containerwriter"))


def container(json_text, compress):
    with tempfile.TemporaryDirectory() as work:
        source, target = os.path.join(work, "in.json"), os.path.join(work, "out")
        with open(source, "w") as f:
            f.write(json_text)
        subprocess.run([WRITER] + (["--compress"] if compress else []) + [source, target], check=True)
        with open(target, "rb") as f:
            return f.read()


def patched(data, at, fmt, value):
    return data[:at] + struct.pack(fmt, value) + data[at + struct.calcsize(fmt):]


if os.path.exists(WRITER):
    layout = ('{"classname":"Panel","options":{"tag":3,"visible":true,"scale":1.5,"text":"null",'
              '"resource":{"path":"imgs/a.png","plistFile":"","resourceType":0}},'
              '"children":[{"classname":"Button","options":{"flipX":false}},[1,[2,[]]],null,"x"]}')
    raw = container(layout, False)
    packed = container(layout, True)
    node_offset = struct.unpack_from("<I", raw, 80)[0]
    data_size = struct.unpack_from("<I", raw, 64)[0]
    root = 88 + node_offset
    put("export_container", "layout_raw.bin", raw)
    put("export_container", "layout_compressed.bin", packed)
    put("export_container", "empty_object.bin", container("{}", False))
    put("export_container", "root_array.bin", container('[true,"0",{},[]]', True))
    put("export_container", "short_header.bin", raw[:60])
    put("export_container", "short_body.bin", raw[:-1])
    put("export_container", "bad_zlib.bin", packed[:88] + b"\0" + packed[89:])
    put("export_container", "inflated_size_differs.bin", patched(packed, 64, "<I", data_size + 1))
    put("export_container", "node_offset_past_body.bin", patched(raw, 80, "<I", 0xFFFFFFF0))
    put("export_container", "string_offset_past_body.bin", patched(raw, 84, "<I", 0x7FFFFFFF))
    # A body of one byte more than the budget (64 MiB), refused before inflating.
    put("export_container", "body_over_budget.bin", patched(packed, 64, "<I", (64 << 20) + 1))
    put("export_container", "child_array_off_end.bin", patched(raw, root + 12, "<I", data_size - node_offset - 8))
    put("export_container", "own_child.bin", patched(raw, root + 12, "<I", 0))
else:
    print("skipped export_container seeds: no container writer at", WRITER)
# Pictures: PNGs damaged after their rows, image data far longer than the
# rows it holds, and wrappers far longer than what they unpack to
def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def grey_png(side, stream, chunk=0, empty_chunks=0, after=b""):
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
    out += png_chunk(b"IDAT", b"") * empty_chunks
    step = chunk or len(stream)
    out += b"".join(png_chunk(b"IDAT", stream[i:i + step]) for i in range(0, len(stream), step))
    return out + after + png_chunk(b"IEND", b"")


def grey_rows(side):
    return b"".join(bytes([0] + [(x * 3 + y) & 0xFF for x in range(side)]) for y in range(side))


def zlib_pieces(raw, cut, wbits=15):
    packer = zlib.compressobj(9, zlib.DEFLATED, wbits)
    head = packer.compress(raw[:cut]) + packer.flush(zlib.Z_SYNC_FLUSH)
    return head, packer.compress(raw[cut:]) + packer.flush()


# four empty blocks of dynamic codes, each costing an inflater two code tables
EMPTY_BLOCKS = bytes.fromhex("04c0010900000080a0ffaf050170400200000020e8ff6b41001c900000000008faff5a100007240000000082febf16")
rows16 = grey_rows(16)
whole16 = zlib.compress(rows16, 9)
flushed16 = zlib_pieces(rows16, len(rows16))[0]
put("image", "png_cut_iend.png", grey_png(16, whole16)[:-6])
text = png_chunk(b"tEXt", b"a\0b")
put("image", "png_later_crc.png", grey_png(16, whole16, after=text[:-1] + bytes([text[-1] ^ 1])))
put("image", "png_stream_end_missing.png", grey_png(16, flushed16))
put("image", "png_checksum_alone.png",
    grey_png(16, whole16[:-4], after=png_chunk(b"IDAT", whole16[-4:-1] + bytes([whole16[-1] ^ 1]))))
put("image", "png_far_garbage.png",
    grey_png(16, flushed16 + (b"\x00\x00\x40\xff\xbf" + bytes(16384)) * 2 + b"\xff" * 64, 4096))
rows64 = grey_rows(64)
blocks64 = lambda size: (b"\x78\x01" + EMPTY_BLOCKS * (size // len(EMPTY_BLOCKS)) + zlib.compress(rows64, 9)[2:])
put("image", "png_empty_blocks.png", grey_png(64, blocks64(64 << 10)))
put("image", "png_idat_chunks.png", grey_png(64, zlib.compress(rows64, 9), empty_chunks=2000))
put("image", "gzip_png_empty_blocks.gz", gzip.compress(grey_png(64, blocks64(2 << 20)), mtime=0))
small64 = grey_png(64, zlib.compress(rows64, 9))
head, rest = zlib_pieces(small64, 64)
put("image", "ktz_png_body_blocks.ktz",
    b"KTZ!\0\0\0\x02\0\0\0\0" + struct.pack(">I", len(small64)) + head + EMPTY_BLOCKS * ((8 << 10) // len(EMPTY_BLOCKS)) + rest)
head, rest = zlib_pieces(small64, 0, 31)
put("image", "gzip_png_late_head.gz", head + EMPTY_BLOCKS * ((8 << 10) // len(EMPTY_BLOCKS)) + rest)

# Streams that give their output, then empty blocks past twice it and 4 KiB:
# every inflate refuses them there.
def padded_stream(raw, cut, wbits, pad=16 << 10):
    head, rest = zlib_pieces(raw, cut, wbits)
    return head + EMPTY_BLOCKS * (pad // len(EMPTY_BLOCKS)) + rest


put("gzip", "padded_after.gz", padded_stream(payload, len(payload), 31))
put("gzip", "padded_first.zlib", padded_stream(payload, 0, 15))
put("ktz", "padded_body.ktz", ktz(padded_stream(payload, len(payload), 15), len(payload)))
put("image", "gzip_png_padded_after.gz", padded_stream(small64, len(small64), 31))
put("image", "ktz_png_padded_after.ktz",
    b"KTZ!\0\0\0\x02\0\0\0\0" + struct.pack(">I", len(small64)) + padded_stream(small64, len(small64), 15))


# A zip of one deflated entry whose raw data is `raw`, its header declaring
# `size` bytes of `crc`.
def zip_of_raw(raw, size, crc, name=b"entry.txt"):
    fields = struct.pack("<HHHHHIII", 20, 0, 8, 0, 0, crc, len(raw), size)
    local = b"PK\x03\x04" + fields + struct.pack("<HH", len(name), 0) + name + raw
    central = (b"PK\x01\x02" + struct.pack("<H", 20) + fields
               + struct.pack("<HHHHHII", len(name), 0, 0, 0, 0, 0, 0) + name)
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


if os.path.exists(WRITER):
    padded_body = padded_stream(raw[88:], data_size, 15)
    put("export_container", "padded_body.bin", patched(packed[:88], 68, "<I", len(padded_body)) + padded_body)
entry = b"level data " * 20
put("zip", "padded_entry.zip", zip_of_raw(padded_stream(entry, len(entry), -15), len(entry), zlib.crc32(entry)))
put("zip", "padded_entry_declaring_more.zip",
    zip_of_raw(padded_stream(entry, len(entry), -15), 1 << 20, zlib.crc32(entry)))
# WebP containers that do not hold what they say, derived from the seeds
# beside them: the incremental decoder shows their rows all the same.
def image_seed(filename):
    with open(os.path.join(HERE, "corpus", "image", filename), "rb") as f:
        return f.read()


lossless_webp = image_seed("rgba.webp")
lossy_webp = image_seed("lossy_alpha.webp")
# The VP8L chunk's size is odd: the cut byte is the RIFF padding.
put("image", "webp_lossless_cut_padding.webp", lossless_webp[:-1])
put("image", "webp_lossy_cut_chunk.webp", lossy_webp[:-1])
put("image", "webp_riff_size_2g.webp", patched(lossy_webp, 4, "<I", 2147483632))

# 2D particle property lists
def png_rgba(width, height, rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + bytes(rgba) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def particle_list(**entries):
    def element(value):
        if isinstance(value, bool):
            return "<true/>" if value else "<false/>"
        if isinstance(value, int):
            return "<integer>%d</integer>" % value
        if isinstance(value, float):
            return "<real>%r</real>" % value
        return "<string>%s</string>" % value
    body = "".join("<key>%s</key>%s" % (key, element(value)) for key, value in entries.items())
    return header + '<plist version="1.0"><dict>' + body + "</dict></plist>\n"


fire = dict(maxParticles=60, angle=90.0, angleVariance=10.0, duration=-1.0, blendFuncSource=770,
            blendFuncDestination=1, startColorRed=1.0, startColorGreen=0.4, startColorBlue=0.1,
            startColorAlpha=1.0, startColorVarianceAlpha=0.2, finishColorAlpha=0.0,
            startParticleSize=24.0, startParticleSizeVariance=8.0, finishParticleSize=-1.0,
            sourcePositionx=160.0, sourcePositiony=40.0, sourcePositionVariancex=20.0,
            rotationStart=0.0, rotationEnd=180.0, emitterType=0, gravityx=0.0, gravityy=-30.0,
            speed=60.0, speedVariance=20.0, radialAcceleration=5.0, tangentialAcceleration=-5.0,
            rotationIsDir=True, particleLifespan=1.5, particleLifespanVariance=0.5,
            textureFileName="present.png")
spiral = dict(fire, configName="spiral", emitterType=1, maxRadius=100.7, maxRadiusVariance=10.0,
              minRadius=0, minRadiusVariance=4.0, rotatePerSecond=-180.9, rotatePerSecondVariance=30.0,
              blendFuncSource=770.9, yCoordFlipped=-1, textureFileName="missing.png")
image = base64.b64encode(gzip.compress(png_rgba(4, 4, (255, 255, 255, 128)), mtime=0)).decode()
put("particle", "gravity.plist", particle_list(**fire))
put("particle", "radius_named.plist", particle_list(**spiral))
put("particle", "embedded_image.plist", particle_list(**dict(fire, textureFileName="spark.png", textureImageData=image)))
wrapped = base64.b64encode(zlib.compress(png_rgba(3, 2, (10, 20, 30, 255)))).decode()
put("particle", "embedded_zlib_wrapped.plist", particle_list(**dict(
    fire, textureFileName="", textureImageData="\n".join(wrapped[i:i + 40] for i in range(0, len(wrapped), 40)))))
put("particle", "embedded_not_base64.plist", particle_list(**dict(fire, textureFileName="", textureImageData="T=")))
put("particle", "embedded_not_gzip.plist", particle_list(**dict(fire, textureFileName="", textureImageData="aGVsbG8=")))
put("particle", "embedded_not_image.plist", particle_list(**dict(
    fire, textureFileName="", textureImageData=base64.b64encode(gzip.compress(b"hello", mtime=0)).decode())))
put("particle", "emitter_type_2.plist", particle_list(**dict(fire, emitterType=2)))
put("particle", "negative_count.plist", particle_list(**dict(fire, maxParticles=-5)))
put("particle", "huge_count.plist", particle_list(**dict(fire, maxParticles=2147483647)))
put("particle", "life_zero.plist", particle_list(**dict(fire, particleLifespan=0.0, particleLifespanVariance=0.0)))
put("particle", "strings_and_nan.plist", particle_list(**dict(
    spiral, configName="", maxRadius="nan", speed="inf", duration="0.25", startColorRed="1e30",
    particleLifespan="-1", rotationIsDir="false")))
put("particle", "empty.plist", particle_list())
put("particle", "not_a_list.plist", "\x00not xml")
padded_picture = padded_stream(png_rgba(4, 4, (255, 255, 255, 128)), 0, 31)
put("particle", "embedded_padded.plist", particle_list(**dict(
    fire, textureFileName="spark.png", textureImageData=base64.b64encode(padded_picture).decode())))
# Nested past the XML parser's depth: refused, never an empty system.
put("particle", "nested_deep.plist", "<plist>" + "<dict><key>k</key>" * 2000 + "</dict>" * 2000 + "</plist>")

# TMX tile maps, read from text with corpus/tmx as their resource folder (so
# "ext.tsx" and "self.tsx" resolve to the files written here)
def tmx_gids(gids):
    return b"".join(struct.pack("<I", g) for g in gids)


def tmx_data(gids, encoding):
    raw = tmx_gids(gids)
    if encoding == "xml":
        return "<data>" + "".join('<tile gid="%d"/>' % g for g in gids) + "</data>"
    if encoding == "base64":
        return '<data encoding="base64">\n   ' + base64.b64encode(raw).decode() + "\n  </data>"
    if encoding == "csv":
        return '<data encoding="csv">\n' + ",".join("%d" % g for g in gids) + "\n</data>"
    packed = zlib.compress(raw) if encoding == "zlib" else gzip.compress(raw, mtime=0)
    return '<data encoding="base64" compression="%s">%s</data>' % (encoding, base64.b64encode(packed).decode())


def tmx_map(body, orientation="orthogonal", width=4, height=3):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.0" orientation="%s" width="%d" height="%d" '
            'tilewidth="32" tileheight="32">\n<properties><property name="music" value="a.ogg"/></properties>\n'
            '<tileset firstgid="1" name="ground" tilewidth="32" tileheight="32" spacing="2" margin="1">'
            '<image source="tiles.png" width="100" height="100"/>'
            '<tile id="3"><properties><property name="solid" value="1"/></properties></tile></tileset>\n%s\n</map>\n'
            % (orientation, width, height, body))


tmx_layer_gids = [1, 2, 0, 0x80000005, 0x20000001, 0xE0000003, 4, 4, 0, 9, 1, 2]


def tmx_layer(encoding, name="ground", width=4, height=3, gids=tmx_layer_gids, attributes=""):
    return '<layer name="%s" width="%d" height="%d" %s>%s</layer>' % (
        name, width, height, attributes, tmx_data(gids, encoding))


objects = ('<objectgroup name="things" x="1" y="0"><properties><property name="kind" value="spawn"/></properties>'
           '<object name="hero" type="start" x="10" y="64" width="16" height="32">'
           '<properties><property name="hp" value="3"/></properties></object>'
           '<object name="path" x="0" y="0"><polygon points="0,0 10,5 -3,7"/><polyline points="1,2  3"/></object>'
           '</objectgroup>')
for encoding in ("xml", "base64", "zlib", "gzip", "csv"):
    put("tmx", "%s.tmx" % encoding, tmx_map(tmx_layer(encoding) + objects))
for orientation in ("isometric", "hexagonal", "staggered", "unknown"):
    put("tmx", "%s.tmx" % orientation, tmx_map(tmx_layer("base64", attributes='x="1" y="3"'), orientation))
put("tmx", "mixed_encodings.tmx", tmx_map(tmx_layer("zlib", "a") + tmx_layer("xml", "b", attributes='visible="0"')
                                          + tmx_layer("base64", "c", attributes='opacity="0.5"')))
put("tmx", "external_tileset.tmx", tmx_map('<tileset firstgid="17" source="ext.tsx"/>' + tmx_layer("gzip", gids=[17] * 12)))
put("tmx", "self_tileset.tmx", tmx_map('<tileset firstgid="5" source="self.tsx"/>'))
put("tmx", "ext.tsx", '<tileset firstgid="3" name="ext" tilewidth="16" tileheight="16"><image source="ext.png"/>'
                      '<tile id="1"><image source="ext1.png"/></tile></tileset>')
put("tmx", "self.tsx", '<tileset name="self" source="self.tsx" tilewidth="8" tileheight="8"/>')
put("tmx", "short_data.tmx", tmx_map(tmx_layer("base64", gids=[1] * 11) + tmx_layer("zlib", gids=[1] * 13)))
put("tmx", "negative_size.tmx", tmx_map(tmx_layer("base64", width=-4, height=-3) + tmx_layer("xml", width=-1, height=5)))
put("tmx", "huge_size.tmx", tmx_map(tmx_layer("xml", width=65536, height=65536, gids=[1]) + tmx_layer("base64", width=40000, height=40000)))
put("tmx", "fractional_size.tmx", tmx_map(tmx_layer("xml", width=0, height=0, gids=[1]).replace('width="0"', 'width="2.5"').replace('height="0"', 'height="2.5"')))
put("tmx", "bad_base64.tmx", tmx_map('<layer width="2" height="2"><data encoding="base64">T=</data></layer>' + tmx_layer("base64")))
put("tmx", "bad_csv.tmx", tmx_map('<layer width="2" height="2"><data encoding="csv">1,,2,3,4,5</data></layer>'
                                  '<layer width="1" height="1"><data encoding="csv">%s</data></layer>' % ("9" * 4200)
                                  + tmx_layer("csv")))
put("tmx", "bad_zlib.tmx", tmx_map('<layer width="1" height="1"><data encoding="base64" compression="zlib">AAAAAA==</data></layer>' + tmx_layer("zlib")))
put("tmx", "misplaced.tmx", '<map><data encoding="base64">AQAAAA==</data><image source="x.png"/><tile id="1"/>'
                            '<object/><polygon points="1,1"/><objectgroup><polyline points="1,1"/></objectgroup>'
                            '<layer width="2" height="2"><data encoding="base64"><tile gid="3"/></data></layer>'
                            '<tileset firstgid="-5" tilewidth="0" spacing="0"><tile id="2147483647"/></tileset></map>')
put("tmx", "truncated.tmx", tmx_map(tmx_layer("zlib"))[:300])
# 1 x 1 layers whose data unpack to a megabyte, and a map one cell past its
# budget of 2^20 cells over all layers.
megabyte = bytes(1 << 20)
put("tmx", "layer_data_over_budget.tmx", tmx_map(
    '<layer name="z" width="1" height="1"><data encoding="base64" compression="zlib">%s</data></layer>'
    '<layer name="g" width="1" height="1"><data encoding="base64" compression="gzip">%s</data></layer>'
    % (base64.b64encode(zlib.compress(megabyte, 9)).decode(), base64.b64encode(gzip.compress(megabyte, mtime=0)).decode())
    + tmx_layer("base64")))
put("tmx", "map_over_budget.tmx", tmx_map("".join(tmx_layer("xml", name=n, width=512, height=512, gids=[1]) for n in "abcd")
                                          + tmx_layer("xml", name="e", width=1, height=1, gids=[1])))
put("tmx", "not_xml.tmx", "\x00\x01map")
# 1 x 1 layers whose compressed data is padded past twice the cell's bytes
# and 4 KiB: empty stored blocks before the cell, and a long gzip name.
def tmx_padded_layer(packed, compression):
    return ('<layer name="p" width="1" height="1"><data encoding="base64" compression="%s">%s</data></layer>'
            % (compression, base64.b64encode(packed).decode()))


def tmx_raw_deflate(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


tmx_cell = tmx_gids([1])
put("tmx", "padded_zlib.tmx", tmx_map(tmx_padded_layer(
    b"\x78\x01" + b"\x00\x00\x00\xff\xff" * 900 + tmx_raw_deflate(tmx_cell)
    + struct.pack(">I", zlib.adler32(tmx_cell)), "zlib") + tmx_layer("base64")))
put("tmx", "padded_gzip.tmx", tmx_map(tmx_padded_layer(
    b"\x1f\x8b\x08\x08\x00\x00\x00\x00\x00\x03" + b"n" * 4200 + b"\x00" + tmx_raw_deflate(tmx_cell)
    + struct.pack("<II", zlib.crc32(tmx_cell), len(tmx_cell)), "gzip") + tmx_layer("base64")))
# 16 x 16 cells: empty blocks within the digits' bound, before the cells.
tmx_cells = tmx_gids([1] * 256)
put("tmx", "padded_within_digits.tmx", tmx_map(
    '<layer name="p" width="16" height="16"><data encoding="base64" compression="zlib">%s</data></layer>'
    % base64.b64encode(padded_stream(tmx_cells, 0, 15, 5 << 10)).decode(), width=16, height=16))
# A 1 x 1 layer of plain base64 past twice the cell's bytes and 4 KiB, and
# 256 stacked layers of 16 x 32 cells of 32 px tiles: past the 64 views of
# 1920 x 1080 a map's visible layers may fill.
put("tmx", "padded_plain.tmx", tmx_map(
    '<layer name="p" width="1" height="1"><data encoding="base64">%s</data></layer>'
    % base64.b64encode(tmx_cell * 1030).decode() + tmx_layer("base64")))
put("tmx", "stacked_layers.tmx", tmx_map("".join(
    tmx_layer("zlib", name="l%d" % i, width=16, height=32, gids=[1] * 512) for i in range(256))))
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



bmf = b"BMF\x03"
bmf += bmf_block(1, struct.pack("<hBBHHHBBBBBBBB", 32, 0, 0, 100, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0) + b"Fuzz\x00")
bmf += bmf_block(2, struct.pack("<HHHHHBBBBB", 32, 26, 64, 64, 1, 0, 0, 0, 0, 0))
bmf += bmf_block(3, b"page.png\x00")
bmf += bmf_block(4, struct.pack("<IHHHHhhhBB", 65, 0, 0, 10, 12, 0, 2, 11, 0, 15)
                 + struct.pack("<IHHHHhhhBB", 86, 10, 0, 10, 12, 0, 2, 11, 0, 15))
bmf += bmf_block(5, struct.pack("<IIh", 65, 86, -2))
put("fntatlas", "binary.fnt", bmf)


# A TrueType file of `tables` (tag to bytes), in the order of their tags.
def sfnt(tables):
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x10000, len(tags), 128, 3, len(tags) * 16 - 128)
    data_offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        t = tables[tag]
        out += tag + struct.pack(">III", 0, data_offset + len(body), len(t))
        body += t + b"\0" * (-len(t) % 4)
    return out + body


# A tiny TrueType font: glyphs .notdef, A and V, a format 4 character map
# and a kerning pair A-V. A glyph of points on one vertical line renders to
# rows without a buffer. With `span`, A and V are triangles `span` units
# wide and tall in an em of `units_per_em`.
def truetype(thin_a=False, units_per_em=1000, span=None):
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

    a = [(0, 0), (0, 350), (0, 700)] if thin_a else [(0, 0), (300, 700), (600, 0)]
    v = [(0, 700), (600, 700), (300, 0)]
    if span:
        a = [(0, 0), (span // 2, span), (span, 0)]
        v = [(0, span), (span, span), (span // 2, 0)]
    glyphs = [b"", simple_glyph(a), simple_glyph(v)]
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
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, units_per_em, 0, 0,
                             0, 0, 600, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3),
        b"hmtx": struct.pack(">HhHhHh", 500, 0, 600, 0, 600, 0),
        b"kern": struct.pack(">HHHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 1, 2, -80),
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, 3, 3, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": struct.pack(">HHH", 0, 0, 6),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    return sfnt(tables)


ttf = truetype()
put("truetype", "tiny.ttf", ttf)
put("truetype", "tiny_cut.ttf", ttf[: len(ttf) * 2 // 3])
put("truetype", "tiny_distance_field.ttf", ttf + b"\0")  # length picks the glyph form
put("truetype", "tiny_outline.ttf", ttf + b"\0\0")
put("truetype", "not_a_font.ttf", b"\0\1\0\0" + b"\xff" * 40)
thin = truetype(thin_a=True)
put("truetype", "thin_glyph_outline.ttf", thin + b"\0" * ((2 - len(thin)) % 3))
# Glyphs of a thousand em squares at 16 units an em (the target's size 18
# makes them 20,000 and 3,000 pixels): gigabytes of outlined image and
# seconds of distance map, until glyphs were held to a budget.
huge = truetype(units_per_em=16, span=17778)
put("truetype", "huge_glyph_outline.ttf", huge + b"\0" * ((2 - len(huge)) % 3))
large = truetype(units_per_em=16, span=2667)
put("truetype", "large_glyph_distance_field.ttf", large + b"\0" * ((1 - len(large)) % 3))


# Letters A to Z all show glyph 1, made of `components` copies of glyph 2,
# each of as many of glyph 3, and so on for `levels` levels down to an empty
# glyph; with `cycle` the last composite names glyph 1 again. 300 and 3
# made FreeType keep 27 million records (1.3 GB) for one letter, until the
# composites were counted before any glyph loads.
def composite_truetype(components, levels, cycle=False):
    count = levels + 2
    glyf, loca = b"", struct.pack(">HH", 0, 0)
    for level in range(levels):
        named = 1 if cycle and level + 1 == levels else level + 2
        glyf += struct.pack(">hhhhh", -1, 0, 0, 100, 100)
        for i in range(components):
            glyf += struct.pack(">HHbb", 0x0002 | (0x0020 if i + 1 < components else 0), named, 0, 0)
        loca += struct.pack(">H", len(glyf) // 2)
    loca += struct.pack(">H", len(glyf) // 2)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + struct.pack(
        ">16H", 4, 32 + 52, 0, 4, 4, 1, 0, 0x5A, 0xFFFF, 0, 0x41, 0xFFFF, 0, 1, 4, 0) + struct.pack(">26H", *[1] * 26)
    tables = {
        b"cmap": cmap,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             0, 0, 100, 100, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 600, 0, 0, 100, 1, 0, 0, 0, 0, 0, 0, 0,
                             count),
        b"hmtx": struct.pack(">hh", 600, 0) * count,
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, count, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, components, levels),
        b"name": struct.pack(">HHH", 0, 0, 6),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    return sfnt(tables)


put("truetype", "composite_300_cubed.ttf", composite_truetype(300, 3))
put("truetype", "composite_2_deep.ttf", composite_truetype(2, 17))
put("truetype", "composite_cycle.ttf", composite_truetype(1, 3, cycle=True))
put("truetype", "composite_within.ttf", composite_truetype(15, 2))


# Letters A to Z, each glyph `components` copies of one simple glyph of
# `points` points: 2,000 letters of 255 components of 120 points took 8 s
# in one text, until what each glyph costs FreeType was drawn from the
# load. The letters share two copies of one composite record: even letters'
# loca entries go back to 0, and FreeType reads such a glyph to the end of
# glyf, so the walk must too.
def shared_composite_truetype(components, points):
    letters = 26
    count = letters + 2
    composite = struct.pack(">hhhhh", -1, 0, 0, 800, 800)
    for i in range(components):
        composite += struct.pack(">HHbb", 0x0002 | (0x0020 if i + 1 < components else 0), letters + 1, i % 16,
                                 i // 16 % 16)
    simple = struct.pack(">hhhhhHH", 1, 0, 0, 800, 800, points - 1, 0) + bytes([1] * points)
    simple += b"".join(struct.pack(">h", 20 if i % 2 == 0 else -10) for i in range(points))
    simple += b"".join(struct.pack(">h", 5) for i in range(points))
    glyf = composite + composite + simple
    loca = struct.pack(">I", 0) + b"".join(struct.pack(">I", 0 if i % 2 else len(composite))
                                           for i in range(1, letters + 1))
    loca += struct.pack(">II", 2 * len(composite), len(glyf))
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + struct.pack(
        ">16H", 4, 32, 0, 4, 4, 1, 0, 0x5A, 0xFFFF, 0, 0x41, 0xFFFF, (1 - 0x41) & 0xFFFF, 1, 0, 0)
    tables = {
        b"cmap": cmap,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             0, 0, 800, 800, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 900, 0, 0, 800, 1, 0, 0, 0, 0, 0, 0, 0,
                             count),
        b"hmtx": struct.pack(">hh", 900, 0) * count,
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, count, points, 1, components * points & 0xFFFF,
                             components, 2, 0, 0, 0, 0, 0, 0, components, 1),
        b"name": struct.pack(">HHH", 0, 0, 6),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    return sfnt(tables)


put("truetype", "shared_composite_points.ttf", shared_composite_truetype(255, 120))


# OpenType fonts of CFF outlines: letters from `first` on, glyph 1 the
# first, each a charstring; `subrs` the local subroutines.
def cff_number(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        return bytes([(v - 108) // 256 + 247, (v - 108) % 256])
    return bytes([(-v - 108) // 256 + 251, (-v - 108) % 256])


def cff_index(items):
    if not items:
        return b"\0\0"
    out, offset = struct.pack(">HBI", len(items), 4, 1), 1
    for item in items:
        offset += len(item)
        out += struct.pack(">I", offset)
    return out + b"".join(items)


def cff_truetype(letters, subrs, first=0x41):
    glyphs = [b"\x0e"] + letters
    header, names, strings, globals_ = b"\1\0\4\4", cff_index([b"KiteCffSeed"]), cff_index([]), cff_index([])
    charstrings = cff_index(glyphs)
    private = b"\x1d" + struct.pack(">i", 6) + b"\x13"
    top_index_size = 2 + 1 + 8 + 17
    charstrings_at = len(header) + len(names) + top_index_size + len(strings) + len(globals_)
    top = (b"\x1d" + struct.pack(">i", charstrings_at) + b"\x11" + b"\x1d" + struct.pack(">i", len(private)) +
           b"\x1d" + struct.pack(">i", charstrings_at + len(charstrings)) + b"\x12")
    cff = header + names + cff_index([top]) + strings + globals_ + charstrings + private + cff_index(subrs)
    count, last = len(glyphs), first + len(letters) - 1
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + struct.pack(
        ">16H", 4, 32, 0, 4, 4, 1, 0, last, 0xFFFF, 0, first, 0xFFFF, (1 - first) & 0xFFFF, 1, 0, 0)
    tables = {
        b"CFF ": cff,
        b"cmap": cmap,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                             0, 0, 800, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 900, 0, 0, 800, 1, 0, 0, 0, 0, 0, 0, 0,
                             count),
        b"hmtx": struct.pack(">hh", 900, 0) * count,
        b"maxp": struct.pack(">IH", 0x5000, count),
        b"name": struct.pack(">HHH", 0, 0, 6),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    return b"OTTO" + sfnt(tables)[4:]


# Letters A to Z, each a box drawn by a local subroutine.
box_subr = cff_number(600) + cff_number(0) + b"\x05" + b"".join(map(cff_number, (0, 700, -600, 0))) + b"\x05\x0b"
box_letter = cff_number(100) + cff_number(0) + b"\x15" + cff_number(-107) + b"\x0a\x0e"
put("truetype", "cff_boxes.otf", cff_truetype([box_letter] * 26, [box_subr]))


# Letters A to Z, each calling a chain of `levels` subroutines, each level
# calling the next `calls` times, down to a move: 10 and 4 made a million
# moves a letter, half a second each, until a CFF glyph's charstring was
# walked before FreeType ran it.
def cff_call_chain(levels, calls):
    subrs = [(cff_number(level + 1 - 107) + b"\x0a") * calls + b"\x0b" for level in range(levels)]
    subrs.append(cff_number(1) + cff_number(1) + b"\x15\x0b")
    return cff_truetype([cff_number(-107) + b"\x0a\x0e"] * 26, subrs)


put("truetype", "cff_call_chain.otf", cff_call_chain(10, 4))
put("truetype", "cff_call_chain_within.otf", cff_call_chain(4, 4))

# File-name lookup dictionaries
def lookup(version, names):
    entries = "".join("<key>%s</key><string>%s</string>" % n for n in names)
    return plist("<dict><key>metadata</key><dict><key>version</key><integer>%d</integer></dict>"
                 "<key>filenames</key><dict>%s</dict></dict>" % (version, entries))


put("lookup", "renames.plist", lookup(1, [("a.png", "present.png"), ("b.png", "missing.png"), ("", "present.png"),
                                          ("/abs/c.png", "present.png"), ("d.png", "../present.png")]))
put("lookup", "version2.plist", lookup(2, [("a.png", "present.png")]))
put("lookup", "no_metadata.plist", plist("<dict><key>filenames</key><dict/></dict>"))

# The game's data file: 135,960 bytes of fixed regions (Classes/DataFileLayout.h)
DATA_FILE_SIZE = 135960
ENTITY_REGION, ENTITY_RECORD = 71412, 908
LEVEL_REGION, LEVEL_RECORD = 4212, 700


def data_file():
    data = bytearray(DATA_FILE_SIZE)
    struct.pack_into("<iiIiii", data, 0, 0, 5, 1700000000, 300, 0, 1)
    for i in range(29):
        at = ENTITY_REGION + i * ENTITY_RECORD
        struct.pack_into("<i", data, at, i)
        name = b"EntityType%02d" % i
        data[at + 4:at + 4 + len(name)] = name
        struct.pack_into("<ff", data, at + 900, 64.0, 32.0)
    for i in range(96):
        at = LEVEL_REGION + i * LEVEL_RECORD
        struct.pack_into("<iii", data, at, i, -1 if i % 8 == 0 else i - i % 8, 1 if i < 8 else 0)
        level_file = b"level/%03d.plist" % i
        data[at + 272:at + 272 + len(level_file)] = level_file
    assert len(data) == DATA_FILE_SIZE
    return bytes(data)


valid_data = data_file()
put("datafile", "valid.zqm", valid_data)
put("datafile", "unterminated_texts.zqm", b"A" * DATA_FILE_SIZE)
put("datafile", "pattern.zqm", bytes((i * 131 + (i >> 9)) & 0xFF for i in range(DATA_FILE_SIZE)))
put("datafile", "longer.zqm", valid_data + b"tail")
for cut in (23, 116, 71411, DATA_FILE_SIZE - 1):
    put("datafile", "cut_%d.zqm" % cut, valid_data[:cut])
put("datafile", "empty.zqm", b"")

# Text models (.k3t)
k3t_attributes = ('[{"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"},'
                  ' {"size": 2, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_TEX_COORD"}]')
k3t_skin = ('"skin": [{"bones": [{"node": "hip", "bindshape": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]},'
            ' {"node": "leg", "bindshape": []}]},'
            ' {"id": "root", "tansform": [], "children": [{"id": "hip", "tansform": [2], "children": ['
            '{"id": "knee", "tansform": [], "children": [{"id": "leg", "tansform": [3]}]}]}]}]')
k3t_animation = ('[{"id": "walk", "length": 1.5, "bones": [{"boneId": "hip", "keyframes": ['
                 '{"keytime": 0, "rotation": [0, 0, 0, 1], "scale": [1, 1, 1], "translation": [0, 1, 0]},'
                 ' {"keytime": 1, "rotation": [0, 0.7071, 0, 0.7071]}]}, {"boneId": "leg"}]},'
                 ' {"id": "walk", "length": 2}]')
put("k3t", "old_array_version.k3t",
    '{"version": [1, 2], "mesh": [{"attributes": ' + k3t_attributes + ', "body": [{"vertexsize": 15,'
    ' "vertices": [0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1], "indexnum": 3, "indices": [0, 1, 2]}]}],'
    ' "material": [{"base": [{"filename": "skin.png"}]}], ' + k3t_skin + ', "animation": ' + k3t_animation + '}')
put("k3t", "texture_names_0_2.k3t",
    '{"version": "0.2", "mesh": [{"attributes": ' + k3t_attributes + ', "body": [{"vertexsize": 10,'
    ' "vertices": [0, 0, 0, 0, 0], "indexnum": 2, "indices": [1]}]}], "material": [{"textures": "a.png"}, {"textures": ""}]}')
put("k3t", "full_0_7.k3t",
    '{"version": "0.7", "meshes": [{"attributes": ' + k3t_attributes + ', "vertices": [0, 0, 0, 0, 0, 1, 1, 1, 1, 1,'
    ' 2, 0, 0, 1, 0], "parts": [{"id": "body", "indices": [0, 1, 2], "aabb": [0, 0, 0, 2, 1, 1]},'
    ' {"id": "head", "indices": [2, 1], "aabb": [0, 0]}, {"id": "empty", "indices": []}]}],'
    ' "materials": [{"id": "m", "textures": [{"filename": "d.png", "type": "DIFFUSE", "wrapModeU": "REPEAT",'
    ' "wrapModeV": "CLAMP"}]}], "nodes": [{"id": "root", "skeleton": true, "transform": [1, 0, 0, 0, 0, 1, 0, 0,'
    ' 0, 0, 1, 0, 5, 0, 0, 1], "children": [{"id": "hip", "transform": []}]}, {"id": "model", "skeleton": false,'
    ' "transform": [2], "parts": [{"meshpartid": "body", "materialid": "m", "bones": [{"node": "hip",'
    ' "transform": []}]}]}], "animations": ' + k3t_animation + '}')
put("k3t", "skinned_0_5.k3t",
    '{"version": "0.5", "nodes": [{"id": "only", "transform": [3], "parts": [{"meshpartid": "p", "materialid": "m",'
    ' "bones": [{"node": "b", "transform": [1]}]}]}], ' + k3t_skin + '}')
put("k3t", "malformed_members.k3t",
    '{"version": "0.3", "meshes": [{"attributes": [{"size": -1, "type": 3}], "vertices": ["x"]}],'
    ' "materials": [{"textures": {}}], "nodes": [{"id": 4}], "animations": [{"length": "1"}]}')
put("k3t", "huge_counts.k3t",
    '{"version": "1.2", "mesh": [{"attributes": ' + k3t_attributes + ', "body": [{"vertexsize": 2000000000,'
    ' "vertices": [], "indexnum": 2000000000, "indices": [70000, -1]}]}], "skin": [{"bones": []}]}')
put("k3t", "deep_nesting.k3t",
    '{"version": "0.7", "nodes": [' + '{"id": "n", "transform": [], "children": [' * 300 + ']}' * 300 + '],'
    ' "x": ' + '[' * 5000 + ']' * 5000 + '}')
put("k3t", "no_version.k3t", '{"meshes": []}')
put("k3t", "truncated.k3t", '{"version": "0.7", "meshes": [{"attributes": ' + k3t_attributes)
