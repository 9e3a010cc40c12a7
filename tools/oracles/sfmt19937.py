#!/usr/bin/env python3
"""SFMT-19937 in plain Python: writes the generator's golden outputs.

Run only to regenerate tests/Sources/Common/pEngine/Core/Sfmt19937Golden.bin:
    tools/oracles/sfmt19937.py tests/Sources/Common/pEngine/Core/Sfmt19937Golden.bin
The file holds 10,000 little-endian 32-bit outputs: the first 5,000 after
seeding with 1234, then the first 5,000 after seeding by LONG_KEY.
"""
import struct
import sys

N, N32, POS1, SL1, SL2, SR1, SR2 = 156, 624, 122, 18, 1, 11, 1
MSK = (0xdfffffef, 0xddfecb7f, 0xbffaffff, 0xbffffff6)
PARITY = (0x00000001, 0x00000000, 0x00000000, 0x13c9e684)
M32, M128 = 0xffffffff, (1 << 128) - 1
LONG_KEY = [(i * 0x9e3779b9 + 1) & M32 for i in range(1000)]


def parts(x):
    return [(x >> (32 * k)) & M32 for k in range(4)]


def block(words):
    return sum(w << (32 * k) for k, w in enumerate(words))


def recurse(a, b, c, d):
    x = (a << (SL2 * 8)) & M128
    y = c >> (SR2 * 8)
    bm = block([(w >> SR1) & m for w, m in zip(parts(b), MSK)])
    dl = block([(w << SL1) & M32 for w in parts(d)])
    return a ^ x ^ bm ^ y ^ dl


class Sfmt:
    def finish(self, w):
        inner = 0
        for k in range(4):
            inner ^= w[k] & PARITY[k]
        for s in (16, 8, 4, 2, 1):
            inner ^= inner >> s
        if inner & 1 == 0:
            w[0] ^= 1  # the lowest set parity bit
        self.state = [block(w[4 * i:4 * i + 4]) for i in range(N)]
        self.out = []

    def seed(self, s):
        w = [s & M32]
        for i in range(1, N32):
            w.append((1812433253 * (w[-1] ^ (w[-1] >> 30)) + i) & M32)
        self.finish(w)

    def seed_by_array(self, key):
        lag, mid = 11, (N32 - 11) // 2
        w = [0x8b8b8b8b] * N32
        count = max(len(key) + 1, N32)
        i = 0
        for j in range(count):
            r = w[i] ^ w[(i + mid) % N32] ^ w[(i - 1) % N32]
            r = ((r ^ (r >> 27)) * 1664525) & M32
            w[(i + mid) % N32] = (w[(i + mid) % N32] + r) & M32
            r += len(key) if j == 0 else (key[j - 1] if j <= len(key) else 0) + i
            w[(i + mid + lag) % N32] = (w[(i + mid + lag) % N32] + r) & M32
            w[i] = r & M32
            i = (i + 1) % N32
        for _ in range(N32):
            r = (w[i] + w[(i + mid) % N32] + w[(i - 1) % N32]) & M32
            r = ((r ^ (r >> 27)) * 1566083941) & M32
            w[(i + mid) % N32] ^= r
            r = (r - i) & M32
            w[(i + mid + lag) % N32] ^= r
            w[i] = r
            i = (i + 1) % N32
        self.finish(w)

    def next32(self):
        if not self.out:
            s = self.state
            for i in range(N):
                s[i] = recurse(s[i], s[(i + POS1) % N], s[i - 2], s[i - 1])
            self.out = [w for b in s for w in parts(b)][::-1]
        return self.out.pop()


def main():
    g = Sfmt()
    g.seed(1234)
    first = [g.next32() for _ in range(5000)]
    g.seed_by_array([0x1234, 0x5678, 0x9abc, 0xdef0])
    published = [g.next32() for _ in range(5)]
    g.seed_by_array(LONG_KEY)
    second = [g.next32() for _ in range(5000)]
    assert first[:5] == [3440181298, 1564997079, 1510669302, 2930277156, 1452439940], first[:5]
    assert published == [2920711183, 3885745737, 3501893680, 856470934, 1421864068], published
    with open(sys.argv[1], "wb") as f:
        f.write(struct.pack("<10000I", *(first + second)))


if __name__ == "__main__":
    main()
