"""Identifiers come with their dictionary names next to the stored values;
unknown ones keep their raw text."""

import pytest

import corvalt

UNKNOWN_VALUE_TYPE = "0a1b2c3d-0001-0002-0304-05060708090a"  # make_fixtures' time type


def test_channel_and_series_identifiers_are_named(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observations[0]
        va, ib = observation.channels
        assert (va.phase.raw, va.phase.name, va.phase.label) == (1, "ID_PHASE_AN", "AN")
        assert (ib.phase.name, ib.quantity_measured.name) == ("ID_PHASE_BN", "ID_QM_CURRENT")
        assert va.quantity_type.name == "ID_QT_WAVEFORM" and va.quantity_type.label == "WAVEFORM"
        times, volts = va.series
        assert (times.units.name, times.units.label) == ("ID_QU_SECONDS", "SECONDS")
        assert (volts.units.raw, str(volts.units)) == (6, "ID_QU_VOLTS")
        assert volts.value_type.name == "ID_SERIES_VALUE_TYPE_VAL"
        assert volts.value_type.label == "VAL"
        assert volts.physical_type.name == "ID_PHYS_TYPE_INTEGER2"
        assert str(observation.trigger.method) == "ID_TRIGGER_METH_CHANNEL"


def test_unknown_guid_keeps_its_text(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        value_type = f.observations[0].channels[0].series[0].value_type
        assert value_type.name is None
        assert value_type.raw == str(value_type) == value_type.label == UNKNOWN_VALUE_TYPE


def test_identifiers_compare_equal_to_their_raw_values(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        channel = f.observations[0].channels[0]
        assert channel.phase == 1 and channel.phase == channel.phase_id
        assert channel.phase != 2 and channel.phase != "1"
        assert channel.series[0].value_type == UNKNOWN_VALUE_TYPE
        assert {channel.phase: "x"}[1] == "x"


@pytest.mark.parametrize("family, value, name", [
    ("phase", 1, "ID_PHASE_AN"),
    ("units", 7, "ID_QU_AMPS"),
    ("quantity_measured", 1, "ID_QM_VOLTAGE"),
    ("trigger_method", 2, "ID_TRIGGER_METH_PERIODIC"),
    ("physical_type", 22, "ID_PHYS_TYPE_INTEGER4"),
    ("quantity_type", "67F6AF80-F753-11CF-9D89-0080C72E70A3", "ID_QT_WAVEFORM"),
    ("phase", 99999, None),
    ("phase", 2**70, None),
    ("value_type", "not a guid", None),
    ("no such family", 1, None),
])
def test_one_native_lookup_names_every_family(family, value, name):
    from corvalt import _reader

    assert _reader.identifier_name(family, value) == name
