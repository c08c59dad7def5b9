"""Builds and installs the corvalt Python package with its native part.

    pip install ./python          # from the repository root
    pip wheel ./python -w dist    # a wheel for this interpreter and platform

Needs only setuptools, wheel, NumPy and CMake (Debian's
python3-setuptools, python3-wheel, python3-numpy and cmake) and downloads
nothing; when setuptools or NumPy is missing it says so, naming the
interpreter it runs on and Debian's, which has them: without a pyproject.toml,
pip builds with the installed setuptools instead of an isolated
environment. (A pip that always isolates builds needs
--no-build-isolation.)

build_ext runs CMake on the repository with the tests off, builds the
package's native part (the extension module where the project has one,
else the shared library) and installs it into the package directory
through the install component `python`. CORVALT_CMAKE_BUILD_DIR names an existing CMake build of the
repository to reuse instead of configuring a new one (a relative path
counts from the repository root).
"""

import os
import re
import shutil
import sys


def missing(module, debian_package):
    """Ends the build naming the interpreter it runs on, what it lacks and
    the interpreter that has it."""
    version = ".".join(str(part) for part in sys.version_info[:3])
    sys.exit(
        f"corvalt: {sys.executable} (Python {version}) has no {module}, which "
        f"building the package needs. Debian's interpreter has it "
        f"(apt-get install {debian_package}): /usr/bin/python3 -m venv "
        f"--system-site-packages ENV && ENV/bin/pip install ./python. With "
        f"this interpreter, install {module} for it first and build with "
        f"pip install --no-build-isolation ./python")


try:
    from setuptools import Distribution, setup
    from setuptools.command.build_ext import build_ext
    from setuptools.command.build_py import build_py
except ImportError:
    missing("setuptools", "python3-setuptools")

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(HERE)


def project_version():
    """The version of the project() call in the root CMakeLists.txt."""
    path = os.path.join(SOURCE_ROOT, "CMakeLists.txt")
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        text = ""
    match = re.search(r"project\(\s*corvalt\s+VERSION\s+([0-9.]+)", text)
    if match is None:
        # The native part is built from the sources around this directory.
        raise RuntimeError(
            f"{path} has no project(corvalt VERSION ...): build the package "
            "from python/ of a corvalt source tree")
    return match.group(1)


class NativeDistribution(Distribution):
    """The package holds native code, so its wheel is platform-specific."""

    def has_ext_modules(self):
        return True


class FreshBuildPy(build_py):
    """Copies the package into an emptied build directory, so that modules
    removed from the sources do not linger in wheels built later."""

    def run(self):
        shutil.rmtree(os.path.join(self.build_lib, "corvalt"), ignore_errors=True)
        super().run()


class CMakeBuild(build_ext):
    """Builds the native part with CMake instead of setuptools' compiler."""

    def run(self):
        try:
            import numpy  # noqa: F401 - the package cannot run without it
        except ImportError:
            missing("NumPy", "python3-numpy")
        build_dir = os.environ.get("CORVALT_CMAKE_BUILD_DIR")
        if build_dir:
            # pip runs this script in its own directory, not in the caller's.
            build_dir = os.path.join(SOURCE_ROOT, build_dir)
            if not os.path.isfile(os.path.join(build_dir, "CMakeCache.txt")):
                raise RuntimeError(
                    f"CORVALT_CMAKE_BUILD_DIR: no CMake build in {build_dir}")
        else:
            build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake"))
            self.configure(build_dir)
        self.spawn(["cmake", "--build", build_dir, "--target",
                    "corvalt_python_native", "--parallel", self.jobs()])
        package_root = HERE if self.inplace else os.path.abspath(self.build_lib)
        self.spawn(["cmake", "--install", build_dir, "--component", "python",
                    "--prefix", package_root])

    def configure(self, build_dir):
        self.spawn([
            "cmake", "-S", SOURCE_ROOT, "-B", build_dir,
            "-DCMAKE_BUILD_TYPE=" + ("Debug" if self.debug else "Release"),
            "-DBUILD_TESTING=OFF", "-DCORVALT_BENCH=OFF", "-DCORVALT_TOOL=OFF",
            "-DCORVALT_PYTHON_PACKAGE=ON",
            # The extension module is built for the interpreter running this.
            "-DCORVALT_PYTHON=" + sys.executable,
            "-DPython_EXECUTABLE=" + sys.executable,
            "-DPYTHON_EXECUTABLE=" + sys.executable,
        ])

    def jobs(self):
        if self.parallel:
            return str(self.parallel)
        return os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL",
                              str(min(8, os.cpu_count() or 1)))


setup(
    name="corvalt",
    version=project_version(),
    description="Reads PQDIF (IEEE 1159.3) power-quality files",
    python_requires=">=3.8",
    packages=["corvalt"],
    package_data={"corvalt": ["py.typed"]},
    install_requires=["numpy"],
    extras_require={"dataframe": ["pandas"]},
    distclass=NativeDistribution,
    cmdclass={"build_py": FreshBuildPy, "build_ext": CMakeBuild},
    zip_safe=False,
)
