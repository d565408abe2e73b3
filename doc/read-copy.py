#!/usr/bin/python3
"""Reads an encrypted copy of a Penwick backup (NAME.PNWX) without Penwick.

    read-copy.py COPY FOLDER < passphrase

The passphrase is the first line of standard input.  FOLDER (which must
not exist) receives the backup the copy holds: MANIFEST.PNW and DATA.DIR/.
Every part is authenticated and every file checked against the manifest;
on any failure nothing is left.  The layout is doc/backup-format.md's.
Needs PyNaCl (Debian: python3-nacl).
"""
import os
import shutil
import struct
import sys
import zlib

from nacl import bindings as b


def fail(why):
    sys.stderr.write("read-copy: %s\n" % why)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail("usage: read-copy.py COPY FOLDER < passphrase")
    copy, folder = sys.argv[1], sys.argv[2]
    data = open(copy, "rb").read()
    passphrase = sys.stdin.buffer.readline().rstrip(b"\r\n ")
    if len(data) < 96 or data[:8] != b"PNWKCOPY":
        fail("not an encrypted copy")
    head = data[:96]
    if struct.unpack_from("<I", head, 92)[0] != zlib.crc32(head[:92]):
        fail("the header checksum is wrong")
    version, length, alg = struct.unpack_from("<HHI", head, 8)
    if version != 1 or length != 96 or alg != b.crypto_pwhash_ALG_ARGON2ID13:
        fail("a header this reader does not know")
    ops, mem = struct.unpack_from("<QQ", head, 16)
    salt = head[32:48]
    members = struct.unpack_from("<I", head, 56)[0]
    check = head[60:76]
    key = b.crypto_pwhash_alg(32, passphrase, salt, ops, mem, b.crypto_pwhash_ALG_ARGON2ID13)
    if b.crypto_generichash_blake2b_salt_personal(b"PENWICK KEY CHECK", digest_size=16, key=key) != check:
        fail("the passphrase is wrong")

    at = 96

    def take(n):
        nonlocal at
        if len(data) - at < n:
            fail("the copy is cut short")
        part = data[at:at + n]
        at += n
        return part

    files = {}
    order = []
    for index in range(members):
        state = b.crypto_secretstream_xchacha20poly1305_state()
        b.crypto_secretstream_xchacha20poly1305_init_pull(state, take(24), key)

        def pull(ad=None):
            (n,) = struct.unpack("<I", take(4))
            try:
                return b.crypto_secretstream_xchacha20poly1305_pull(state, take(n), ad)
            except Exception:
                fail("the copy is damaged")

        first, tag = pull(head + struct.pack("<I", index))
        (name_len,) = struct.unpack_from("<H", first, 0)
        name = first[2:2 + name_len].decode()
        (size,) = struct.unpack_from("<Q", first, 2 + name_len)
        body = bytearray()
        while True:
            message, tag = pull()
            if tag == b.crypto_secretstream_xchacha20poly1305_TAG_FINAL and not message:
                break
            body += message
        if len(body) != size:
            fail("%s has the wrong length" % name)
        files[name] = bytes(body)
        order.append(name)
    if at != len(data):
        fail("the copy goes on after its last file")

    manifest = files.get("MANIFEST.PNW")
    if order[0] != "MANIFEST.PNW" or manifest is None:
        fail("the copy does not begin with its manifest")
    text = manifest.decode()
    crc_at = text.rfind("crc ")
    if zlib.crc32(text[:crc_at].encode()) != int(text[crc_at + 4:].split()[0], 16):
        fail("the manifest checksum is wrong")
    listed = []
    for line in text[:crc_at].splitlines():
        words = line.split()
        if words and words[0] == "file":
            listed.append((words[1], int(words[2]), int(words[3], 16)))
    if ["DATA.DIR/" + n for n, _, _ in listed] != order[1:]:
        fail("the files are not those of the manifest")
    for name, size, crc in listed:
        body = files["DATA.DIR/" + name]
        if len(body) != size or zlib.crc32(body) != crc:
            fail("%s differs from the manifest" % name)

    os.makedirs(os.path.join(folder, "DATA.DIR"))
    try:
        for name in order:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(files[name])
    except OSError as e:
        shutil.rmtree(folder, ignore_errors=True)
        fail(str(e))


if __name__ == "__main__":
    main()
