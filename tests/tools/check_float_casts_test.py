"""Runs tools/check-float-casts on small trees written here."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check-float-casts")

FLAGGED = '''\
int Count(const AIVariable& t) {
    return static_cast<int>(table.getSize(t).ToNumber());
}
unsigned Index(const AIVariable& n) { return static_cast<u32>(n.GetNumber()); }
int Rounded(float x) { return static_cast<int>(std::floor(x)); }
int Literal() { return static_cast<int>(2.5f); }
int CStyle(const AIVariable& v) { return (int)v.ToNumber(); }
int Functional(float level) { return int(level * 2); }
void Loop(const AIVariable& n) {
    const float number = n.ToNumber();
    for (int i = 0; i < static_cast<int>(number); ++i) {
    }
}
'''

KEPT = '''\
// static_cast<int>(x.ToNumber()) in a comment is not code.
const char* kText = "static_cast<int>(1.5f)";
int Saturated(const AIVariable& t) { return SaturateCast<int>(table.getSize(t).ToNumber()); }
float Back(int i) { return static_cast<float>(i); }
int Widen(char c) { return static_cast<int>(static_cast<unsigned char>(c)); }
int Index(float number, int count) {
    (void)number;
    return static_cast<int>(count);
}
char Byte(float clamped) { return static_cast<char>(SaturateCast<unsigned char>(clamped)); }
long long Wide(float n) { return static_cast<long long>(std::max(0, ToCount(N(n)))); }
void Later() {
    const int number = 3;
    (void)static_cast<u32>(number);
}
'''


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout.splitlines()


class CheckFloatCastsTest(unittest.TestCase):
    def test_each_plain_cast_of_a_float_is_named(self):
        status, lines = run({"scripts/flow/Flagged.cpp": FLAGGED, "Sources/Pkg/Flagged.h": FLAGGED})
        self.assertEqual(status, 1)
        lines_of = lambda prefix: [int(l.split(":")[1]) for l in lines if l.startswith(prefix)]
        for prefix in ("scripts/flow/Flagged.cpp:", "Sources/Pkg/Flagged.h:"):
            self.assertEqual(lines_of(prefix), [2, 4, 5, 6, 7, 8, 11], lines)
        self.assertTrue(all(l.endswith(": use SaturateCast") for l in lines), lines)

    def test_saturated_casts_integers_comments_and_texts_pass(self):
        self.assertEqual(run({"scripts/menu/Kept.cpp": KEPT}), (0, []))

    def test_other_folders_are_not_read(self):
        self.assertEqual(run({"src/Engine/Flagged.cpp": FLAGGED, "tests/Flagged.cpp": FLAGGED}), (0, []))


if __name__ == "__main__":
    unittest.main()
