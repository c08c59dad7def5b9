"""Draws the pictures of docs/python.md from the bundled sample:

    PYTHONPATH=build/python /usr/bin/python3 python/docs/make_pictures.py

writes python/docs/sample-sag.png (the waveform event, observation 0) and
python/docs/sample-trend.png (the one-minute RMS trend, observation 1)."""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
matplotlib.rcParams["svg.hashsalt"] = "corvalt"  # no random ids in the files

import corvalt  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
SAMPLE = HERE.parent.parent / "examples" / "sample.pqd"


def main() -> int:
    with corvalt.open(SAMPLE) as f:
        for number, name in ((0, "sample-sag.png"), (1, "sample-trend.png")):
            figure = f.observations[number].plot()
            figure.savefig(HERE / name, dpi=80, bbox_inches="tight",
                           metadata={"Software": None})
            print(HERE / name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
