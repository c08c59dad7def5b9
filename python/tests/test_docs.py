"""Every public name of the package carries a docstring and type hints,
help(corvalt) reads as a guide, every link of the README and of docs/
leads somewhere, and the architecture's folder table shows the folders
and files that are there."""

import inspect
import pathlib
import pydoc
import re
import subprocess

import pytest

import corvalt
import corvalt.dask
from conftest import REPO_DIR


def public_members(owner):
    for name, member in vars(owner).items():
        if not name.startswith("_"):
            yield name, member


def all_public():
    for name in corvalt.__all__:
        obj = getattr(corvalt, name)
        yield f"corvalt.{name}", obj
        if inspect.isclass(obj):
            for member_name, member in public_members(obj):
                if callable(member) or isinstance(member, property):
                    yield f"corvalt.{name}.{member_name}", member
    for name, obj in public_members(corvalt.dask):
        if inspect.isfunction(obj) and obj.__module__ == "corvalt.dask":
            yield f"corvalt.dask.{name}", obj


@pytest.mark.parametrize("name, obj", list(all_public()), ids=lambda x: x if isinstance(x, str) else "")
def test_public_name_has_a_docstring(name, obj):
    if not inspect.isclass(obj) and not callable(obj) and not isinstance(obj, property):
        pytest.skip(f"{name} is a constant")
    assert inspect.getdoc(obj), f"{name} has no docstring"


def test_functions_have_type_hints():
    for name, obj in all_public():
        function = obj.fget if isinstance(obj, property) else obj
        if inspect.isfunction(function) and function.__name__ != "get":
            hints = function.__annotations__
            assert "return" in hints or function.__name__ == "__init__", name


def test_help_reads_as_a_guide():
    text = pydoc.render_doc(corvalt, renderer=pydoc.plaintext)
    for words in ("corvalt.open(", "f.observations", "to_dataframe", "plot", "corvalt.dask",
                  "Identifier", "CorvaltError"):
        assert words in text


def test_the_package_says_it_is_typed():
    assert (pathlib.Path(corvalt.__file__).parent / "py.typed").is_file()


def heading_anchors(page):
    """The anchors a Markdown renderer gives the page's headings."""
    anchors = set()
    in_block = False
    for line in page.read_text().splitlines():
        if line.startswith("```"):
            in_block = not in_block
        elif not in_block and line.startswith("#"):
            title = line.lstrip("#").strip().lower()
            anchors.add(re.sub(r"[^\w\- ]", "", title).replace(" ", "-"))
    return anchors


def documentation_pages():
    return [REPO_DIR / "README.md"] + sorted((REPO_DIR / "docs").glob("*.md"))


@pytest.mark.parametrize("page", documentation_pages(), ids=lambda page: page.name)
def test_every_link_of_the_documentation_leads_somewhere(page):
    text = re.sub(r"```.*?```", "", page.read_text(), flags=re.DOTALL)
    links = re.findall(r"\]\(([^)\s]+)\)", text)
    for link in links:
        if re.match(r"[a-z]+:", link):
            continue
        path, _, anchor = link.partition("#")
        target = (page.parent / path).resolve() if path else page
        assert target.exists(), f"{page.name}: {link}"
        if anchor:
            assert anchor in heading_anchors(target), f"{page.name}: {link}"


def test_the_readme_points_at_every_page():
    readme = (REPO_DIR / "README.md").read_text()
    for page in sorted((REPO_DIR / "docs").glob("*.md")):
        assert f"](docs/{page.name})" in readme, page.name


def architecture_rows():
    """The folder table of the architecture page: folder, then the rest of its row."""
    text = (REPO_DIR / "docs" / "architecture.md").read_text()
    return dict(re.findall(r"^\| `([^`]+/)` \|(.*)\|$", text, re.MULTILINE))


def test_the_architecture_table_shows_every_folder():
    try:
        tracked = subprocess.run(["git", "ls-files"], cwd=REPO_DIR, capture_output=True,
                                 text=True, check=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        pytest.skip("the source tree is not a git checkout")
    folders = {path.split("/")[0] + "/" for path in tracked if "/" in path}
    folders |= {"/".join(path.split("/")[:2]) + "/" for path in tracked
                if path.startswith("tool/") and path.count("/") > 1}
    rows = architecture_rows()
    assert sorted(folders - set(rows)) == []
    assert sorted(set(rows) - folders) == []


def test_the_files_the_architecture_table_names_are_there():
    for folder, row in architecture_rows().items():
        for name in re.findall(r"`([\w./]+\.(?:h|cc|c))`", row):
            assert (REPO_DIR / folder / name).exists() or (REPO_DIR / name).exists(), \
                f"{folder}: {name}"
