"""python/setup.py on an interpreter without setuptools or NumPy ends with
a message that names the interpreter and the one that has them."""

import subprocess
import sys

import pytest

from conftest import PYTHON_DIR

# Runs setup.py with one module made unimportable.
RUN_WITHOUT = """
import runpy, sys
sys.modules[sys.argv[1]] = None
sys.argv = ["setup.py"] + sys.argv[2:]
runpy.run_path({setup!r}, run_name="__main__")
"""


@pytest.mark.parametrize("module, command, named", [
    ("setuptools", ["--version"], "setuptools"),
    ("numpy", ["build_ext", "--build-temp", "unused"], "NumPy"),
])
def test_a_missing_module_is_named_with_the_interpreter(tmp_path, module, command, named):
    code = RUN_WITHOUT.format(setup=str(PYTHON_DIR / "setup.py"))
    run = subprocess.run([sys.executable, "-c", code, module, *command], cwd=tmp_path,
                         capture_output=True, text=True)
    assert run.returncode != 0
    assert f"corvalt: {sys.executable} (Python " in run.stderr, run.stderr
    assert f"has no {named}" in run.stderr
    assert "/usr/bin/python3 -m venv --system-site-packages" in run.stderr
    assert not (tmp_path / "unused").exists()  # nothing was configured
