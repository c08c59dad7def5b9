"""The Python examples of the README and of docs/python.md run as shown, on
the sample and on files shaped like real recordings (series that store
nothing included)."""

import contextlib
import io
import pathlib
import re

import pytest

from conftest import REPO_DIR


def readme_blocks(page="docs/python.md"):
    text = (REPO_DIR / page).read_text()
    return re.findall(r"```python\n(.*?)```", text, re.DOTALL)


def readme_block(holding, page="docs/python.md"):
    """The page's Python example that holds the text."""
    found = [block for block in readme_blocks(page) if holding in block]
    assert len(found) == 1, holding
    return found[0]


def prints_what_it_says(code):
    """Runs the code; each print( line ends with a comment of what it prints."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "example", "exec"), {})
    said = [line.split("# ")[1] for line in code.splitlines() if "print(" in line]
    assert said
    assert out.getvalue().splitlines() == said


# What each example below finds its block by, on each page.
EXAMPLES = {
    "README.md": ["corvalt.open("],
    "docs/python.md": ["for obs in f.observations:", "read_trends(", "corvalt.timeline(",
                       "corvalt.events(", "corvalt.write("],
}


@pytest.mark.parametrize("page", sorted(EXAMPLES))
def test_every_python_example_has_a_test(page):
    blocks = readme_blocks(page)
    assert len(blocks) == len(EXAMPLES[page]), "a Python example without a test here"
    for holding in EXAMPLES[page]:
        readme_block(holding, page)


def test_the_tour_prints_what_it_says(sample):
    pytest.importorskip("pandas")
    tour = readme_block("corvalt.open(", page="README.md")
    assert '"examples/sample.pqd"' in tour
    prints_what_it_says(tour.replace('"examples/sample.pqd"', repr(str(sample))))


@pytest.mark.parametrize("which", ["sample", "real_recording"])
def test_the_reading_loop_runs(request, which):
    path = request.getfixturevalue(which)
    loop = readme_block("for obs in f.observations:")
    assert 'corvalt.open("examples/sample.pqd")' in loop
    code = loop.replace('"examples/sample.pqd"', repr(str(path)))
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "docs/python.md", "exec"), {})
    assert out.getvalue().count("\n") > 10


def test_the_archive_example_runs(generated, tmp_path, monkeypatch):
    pytest.importorskip("distributed")
    example = readme_block("read_trends(")
    monkeypatch.chdir(tmp_path)
    (tmp_path / "archive").mkdir()
    for day in generated.glob("day-*.pqd"):
        (tmp_path / "archive" / day.name).symlink_to(day)
    code = example.replace("n_workers=8", "n_workers=2, dashboard_address=None")
    scope = {}
    exec(compile(code, "docs/python.md", "exec"), scope)
    assert len(list((tmp_path / "archive-trends").glob("*.csv"))) == 12
    assert set(scope["events"]["name"]) == {"sag"}
    assert len(scope["daily"]) == 12


def test_the_timeline_example_prints_what_it_says(month):
    example = readme_block("corvalt.timeline(")
    directory = str(pathlib.Path(month[0]).parent)
    prints_what_it_says(example.replace('"/tmp/month/*.pqd"', repr(directory + "/*.pqd")))


def test_the_events_and_compliance_example_runs(generated, sample, tmp_path, monkeypatch):
    example = readme_block("corvalt.events(")
    assert "corvalt.compliance(" in example
    monkeypatch.chdir(tmp_path)
    (tmp_path / "archive").mkdir()
    (tmp_path / "archive" / "week.pqd").symlink_to(generated / "week.pqd")
    code = example.replace('"examples/sample.pqd"', repr(str(sample)))
    scope = {}
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "docs/python.md", "exec"), scope)
    assert len(scope["dips"]) == 1
    assert scope["dips"]["itic"][0] == "outside"
    assert list(scope["weeks"]["pass"]) == [True, True, True, False]
    assert "not in the files:" in out.getvalue()


def test_the_writing_example_runs(sample, tmp_path):
    pytest.importorskip("pandas")
    example = readme_block("corvalt.write(")
    code = (example.replace('"examples/sample.pqd"', repr(str(sample)))
            .replace('"/tmp/ten-minutes.pqd"', repr(str(tmp_path / "ten-minutes.pqd"))))
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "docs/python.md", "exec"), {})
    assert out.getvalue() == "['RMS voltage, 1 minute', 'Voltage sag on phase A']\n"
    import corvalt

    with corvalt.open(tmp_path / "ten-minutes.pqd") as f:
        frame = f.observations[0].to_dataframe()
        assert len(frame) == 6
        assert frame.columns.tolist()[:3] == [("Va RMS", "MIN"), ("Va RMS", "AVG"),
                                              ("Va RMS", "MAX")]
