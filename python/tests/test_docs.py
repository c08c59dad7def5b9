"""Every public name of the package carries a docstring and type hints,
and help(corvalt) reads as a guide."""

import inspect
import pathlib
import pydoc

import pytest

import corvalt
import corvalt.dask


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
