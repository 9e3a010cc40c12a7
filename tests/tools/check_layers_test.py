"""Runs tools/check-layers on the fixture trees beside this file."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check-layers")


def run(tree):
    result = subprocess.run([sys.executable, SCRIPT, "--root", os.path.join(HERE, "check-layers", tree)],
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    def test_broken_tree_names_each_break(self):
        status, lines = run("broken")
        self.assertEqual(status, 1)
        expected = [
            # upward: platform takes a kernel header
            'src/Platform/PlatformScreen.h:3: platform includes "EngineCore/Kernel/Kernel.h" '
            'of the higher layer kernel',
            # bracketed includes of our files count too
            'src/EngineCore/HighLevel/XML/XMLObject.h:4: XML includes "EngineCore/Kernel/Kernel.h" '
            'of the higher layer kernel',
            # only the start-up folder may include the world
            'src/EngineCore/Kernel/KernelHostServices.cpp:3: kernel includes '
            '"EngineCore/HighLevel/Game/Game.h" of the higher layer world',
            # the devices take a start-up header
            'src/EngineCore/LowLevel/Graphics/GFXDevice.cpp:3: devices includes '
            '"EngineCore/Startup/KernelServiceMaker.h" of the higher layer start-up',
            # two client folders including each other
            'src/ClientCore/Cache/CacheManager.cpp:3: cycle between src/ClientCore/Cache and '
            'src/ClientCore/Engine: src/ClientCore/Cache includes src/ClientCore/Engine here and '
            'src/ClientCore/Engine includes src/ClientCore/Cache at src/ClientCore/Engine/ClientEngine.cpp:2',
            'src/Stray/Stray.h:1: folder not in the layer table',
            # the plug-in sits below the game scripts
            'Sources/Common/KVRX/KorvaPlugin.cpp:3: plug-in includes "SDK/OVXXSDK.h" '
            'of the higher layer game scripts',
        ]
        for line in expected:
            self.assertIn(line, lines)
        self.assertEqual(lines[-1], f"check-layers: {len(expected)} break(s)")
        self.assertFalse([line for line in lines if line.startswith("src/EngineCore/Startup/")])

    def test_clean_tree_passes(self):
        status, lines = run("clean")
        self.assertEqual((status, lines), (0, ["check-layers: clean"]))

    def test_missing_tree_is_an_error(self):
        status, _ = run("absent")
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main()
