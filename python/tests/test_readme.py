"""The README's Python examples run as shown, on the sample and on files
shaped like real recordings (series that store nothing included)."""

import contextlib
import io
import pathlib
import re

import pytest

from conftest import REPO_DIR


def readme_blocks():
    text = (REPO_DIR / "README.md").read_text()
    return re.findall(r"```python\n(.*?)```", text, re.DOTALL)


def readme_block(holding):
    """The README's Python example that holds the text."""
    found = [block for block in readme_blocks() if holding in block]
    assert len(found) == 1, holding
    return found[0]


@pytest.mark.parametrize("which", ["sample", "real_recording"])
def test_the_reading_loop_runs(request, which):
    path = request.getfixturevalue(which)
    loop = readme_blocks()[0]
    assert 'corvalt.open("examples/sample.pqd")' in loop
    code = loop.replace('"examples/sample.pqd"', repr(str(path)))
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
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
    exec(compile(code, "README.md", "exec"), scope)
    assert len(list((tmp_path / "archive-trends").glob("*.csv"))) == 12
    assert set(scope["events"]["name"]) == {"sag"}
    assert len(scope["daily"]) == 12


def test_the_timeline_example_prints_what_it_says(month):
    example = readme_block("corvalt.timeline(")
    directory = str(pathlib.Path(month[0]).parent)
    code = example.replace('"/tmp/month/*.pqd"', repr(directory + "/*.pqd"))
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
    printed = out.getvalue().splitlines()
    said = [line.split("# ")[1] for line in code.splitlines() if "print(" in line]
    assert printed == said


def test_the_writing_example_runs(sample, tmp_path):
    pytest.importorskip("pandas")
    (example,) = [block for block in readme_blocks() if "corvalt.write(" in block]
    code = (example.replace('"examples/sample.pqd"', repr(str(sample)))
            .replace('"/tmp/ten-minutes.pqd"', repr(str(tmp_path / "ten-minutes.pqd"))))
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
    assert out.getvalue() == "['RMS voltage, 1 minute', 'Voltage sag on phase A']\n"
    import corvalt

    with corvalt.open(tmp_path / "ten-minutes.pqd") as f:
        frame = f.observations[0].to_dataframe()
        assert len(frame) == 6
        assert frame.columns.tolist()[:3] == [("Va RMS", "MIN"), ("Va RMS", "AVG"),
                                              ("Va RMS", "MAX")]
