#!/usr/bin/env python3
"""Writes the seeds of the zip harness into corpus/zip/: small archives in
the forms real ones take (stored, deflated, bzip2 and LZMA entries, folders,
ZIP64 records, names in UTF-8), entries the expansion must refuse (names
leaving the folder, links and devices), clashing names, an archive past
the harness's limits and broken ones. The seeds are kept in the
repository; run this only to make them again."""
import io
import os
import stat
import warnings
import zipfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "zip")


def archive(entries, **options):
    """The bytes of an archive of (name, bytes, method, unix mode) entries."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", **options) as out:
        for name, data, method, mode in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
            info.compress_type = method
            if mode is not None:
                info.create_system = 3  # Unix: the mode is in the upper half
                info.external_attr = mode << 16
            out.writestr(info, data)
    return buffer.getvalue()


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as file:
        file.write(data)


def main():
    # The clashing names are meant.
    warnings.simplefilter("ignore", UserWarning)
    os.makedirs(OUT, exist_ok=True)
    stored, deflated = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED
    regular = stat.S_IFREG | 0o644
    write("plain.zip", archive([
        ("a.txt", b"alpha\n", stored, None),
        ("sub/", b"", stored, stat.S_IFDIR | 0o755),
        ("sub/deep/b.txt", b"beta " * 40, deflated, regular),
        ("c.bin", bytes(range(256)), deflated, None),
    ]))
    write("methods.zip", archive([
        ("bzip2.txt", b"bzip2 " * 50, zipfile.ZIP_BZIP2, None),
        ("lzma.txt", b"lzma " * 50, zipfile.ZIP_LZMA, None),
        ("empty.txt", b"", deflated, None),
    ]))
    write("zip64.zip", zip64())
    write("names.zip", archive([
        ("../up.txt", b"up", stored, None),
        ("sub/../../up2.txt", b"up", stored, None),
        ("..\\win-up.txt", b"up", stored, None),
        ("/abs.txt", b"absolute", stored, None),
        ("C:/drive.txt", b"drive", stored, None),
        ("win\\path.txt", b"backslash", stored, None),
        ("./dot.txt", b"dot", stored, None),
        ("bad:*?<>|.txt", b"odd characters", stored, None),
        ("caf\u00e9/\u00fcber.txt", b"utf-8", stored, None),
        ("/", b"", stored, None),
    ]))
    write("special.zip", archive([
        ("link", b"/etc/passwd", stored, stat.S_IFLNK | 0o777),
        ("fifo", b"", stored, stat.S_IFIFO | 0o644),
        ("dir-link/", b"..", stored, stat.S_IFLNK | 0o777),
        ("after.txt", b"kept", stored, regular),
    ]))
    write("clashes.zip", archive([
        ("same.txt", b"first", stored, None),
        ("same.txt", b"second", stored, None),
        ("a", b"a file", stored, None),
        ("a/b.txt", b"under the file", stored, None),
        ("noext", b"one", stored, None),
        ("noext", b"two", stored, None),
    ]))
    # Past the harness's limit of 1 MB once expanded.
    write("bomb.zip", archive([("zeros.bin", bytes(2 << 20), deflated, None),
                               ("small.txt", b"small", stored, None)]))
    write("many.zip", archive([("f%03d.txt" % i, b"", stored, None) for i in range(70)]))
    write("empty.zip", archive([]))
    good = archive([("a.txt", b"checked by its CRC " * 8, stored, None)])
    # A changed byte of the data: the entry fails its CRC and is not kept.
    bad_crc = bytearray(good)
    bad_crc[good.index(b"checked") + 3] ^= 0x20
    write("bad-crc.zip", bytes(bad_crc))
    # The central directory cut short.
    write("truncated.zip", good[:-30])


def zip64():
    """An archive whose records all take their ZIP64 form."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", allowZip64=True) as out:
        info = zipfile.ZipInfo("big.txt", date_time=(2020, 1, 2, 3, 4, 6))
        info.compress_type = zipfile.ZIP_DEFLATED
        with out.open(info, "w", force_zip64=True) as entry:
            entry.write(b"sixty-four\n")
    return buffer.getvalue()


if __name__ == "__main__":
    main()
