"""File.observations is the sequence of observations in file order, the
tool's OBS numbering; records are reached by their own method."""

import pytest

import corvalt


def test_observations_count_observation_records_in_file_order(generated, manifest):
    stored = manifest["rich.pqd"]["observations"]
    with corvalt.open(generated / "rich.pqd") as f:
        observations = f.observations
        assert len(observations) == len(stored)
        for number, expected in enumerate(stored):
            observation = observations[number]
            assert (observation.index, observation.record_index, observation.name) == (
                number, expected["record"], expected["name"])
        assert [o.index for o in observations] == list(range(len(stored)))
        assert observations[-1].index == len(stored) - 1
        assert [o.index for o in observations[::-1]] == [1, 0]


def test_the_same_observation_by_number_and_by_record(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        by_number = f.observations[1]
        by_record = f.observation_at_record(by_number.record_index)
        assert (by_record.index, by_record.record_index, by_record.name) == (
            by_number.index, by_number.record_index, by_number.name)


@pytest.mark.parametrize("number", [2, -3, 2**40])
def test_observation_number_out_of_range(generated, number):
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(corvalt.RecordIndexError, match=f"no observation {number}"):
            f.observations[number]
        assert f.live_observations == 0


@pytest.mark.parametrize("number", ["0", 0.0, None])
def test_observation_number_must_be_an_integer(generated, number):
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(TypeError):
            f.observations[number]


def test_sample_observations_match_the_tools_listing(sample):
    # The tool's info lists observation 0 at record 3 and 1 at record 4.
    with corvalt.open(sample) as f:
        assert [(o.index, o.record_index, o.kind) for o in f.observations] == [
            (0, 3, "waveform"), (1, 4, "trend")]


def test_event_characteristics_as_stored(generated):
    with corvalt.open(generated / "day-04.pqd") as f:
        trend, event = f.observations
        assert (event.magnitude, event.duration) == (0.5 + 0.01 * 4, 0.02 * 5)
        assert event.disturbance_category.raw == "dd56ef6a-7edd-11d2-b30a-00609789d193"
        assert (trend.magnitude, trend.duration, trend.disturbance_category) == (None, None, None)


def test_an_observation_describes_its_channels_and_series_in_one_call(sample, monkeypatch):
    import corvalt._reader as reader

    described = []
    original = reader.ObservationReader.description

    def counted(self):
        described.append(self)
        return original(self)

    monkeypatch.setattr(reader.ObservationReader, "description", counted)
    with corvalt.open(sample) as f:
        for observation in f.observations:
            for channel in observation.channels:
                assert channel.name and channel.phase.name
                for series in channel.series:
                    assert series.units.name and series.label and series.scale != 0
                    series.physical_type, series.offset, series.value_type_name
        assert len(described) == len(f.observations) == 2
