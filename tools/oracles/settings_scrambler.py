#!/usr/bin/env python3
"""Reference settings scrambler, for goldens and seeds; run only to regenerate them.

  settings_scrambler.py goldens > tests/Sources/Common/pEngine/Core/goldens/settings_scrambler.txt
  settings_scrambler.py encode FILE    the scrambled text of the file's bytes
  settings_scrambler.py decode FILE    the bytes of a scrambled text
"""

import sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
KEY = b"482K7Q2M615W3 vorpe linta dusk! mepo4Rtu8Kla2Wnoxai6Bine3Tul9Fosar7 51"
EMPTY_SET = (b"<xml><Dictionaries>\n</Dictionaries>\n"
             b"<NestedDictionaries>\n</NestedDictionaries></xml>\n")


def k(i):
    r, q = divmod(i, len(KEY))
    return (7 * r + (r + 1) * KEY[q]) % 128


def encode(data):
    return "".join(ALPHABET[(b ^ k(i)) >> 4] + ALPHABET[(b ^ k(i)) & 15] for i, b in enumerate(data))


def decode(text):
    digit = {c: p for p, c in enumerate(ALPHABET)}
    pairs = [text[2 * i:2 * i + 2] for i in range(len(text) // 2)]
    return bytes(((16 * digit.get(a, 0)) | digit.get(b, 0)) % 256 ^ k(i) for i, (a, b) in enumerate(pairs))


def goldens():
    cases = [("A", b"A"), ("byte00", b"\x00"), ("byteFF", b"\xff"), ("emptySet", EMPTY_SET),
             ("allBytes", bytes(range(256))), ("zeros210", bytes(210)),
             ("kibibyte", bytes((i * 131 + 7) % 256 for i in range(1024)))]
    print("# name  input-as-hex  scrambled; written by tools/oracles/settings_scrambler.py")
    for name, data in cases:
        assert decode(encode(data)) == data
        print(name, data.hex(), encode(data))


if __name__ == "__main__":
    if sys.argv[1:] == ["goldens"]:
        goldens()
    elif len(sys.argv) == 3 and sys.argv[1] in ("encode", "decode"):
        with open(sys.argv[2], "rb") as source:
            raw = source.read()
        if sys.argv[1] == "encode":
            sys.stdout.write(encode(raw))
        else:
            sys.stdout.buffer.write(decode(raw.decode("latin-1")))
    else:
        sys.exit(__doc__)
