"""The C interface's functions for hosts, called through ctypes: the walk's
trace sent to a host function or turned off, the integrity of whole and cut
files, the reason of each failure, memory images read as their files, and
the dictionary names of identifier values."""

import ctypes

import pytest

from c_reference import TRACE_FN
from conftest import REAL_RECORDING, REPO_DIR

IDENTIFIERS = REPO_DIR.parent / "shared" / "identifiers.tsv"

# The dictionary's integer identifiers, as the format defines them.
INTEGER_IDENTIFIERS = {
    "tagCompressionStyleID": (
        "ID_COMP_STYLE_NONE=0 ID_COMP_STYLE_RECORDLEVEL=2 ID_COMP_STYLE_TOTALFILE=1"),
    "tagCompressionAlgorithmID": (
        "ID_COMP_ALG_NONE=0 ID_COMP_ALG_ZLIB=1 ID_COMP_ALG_PKZIPCL=64"),
    "tagPhaseID": (
        "ID_PHASE_NONE=0 ID_PHASE_AN=1 ID_PHASE_BN=2 ID_PHASE_CN=3 ID_PHASE_NG=4 "
        "ID_PHASE_AB=5 ID_PHASE_BC=6 ID_PHASE_CA=7 ID_PHASE_RES=8 ID_PHASE_NET=9 "
        "ID_PHASE_TOTAL=13 ID_PHASE_LN_AVE=14 ID_PHASE_LL_AVE=15 ID_PHASE_WORST=16 "
        "ID_PHASE_PLUS=17 ID_PHASE_MINUS=18 ID_PHASE_GENERAL_1=19 ID_PHASE_GENERAL_2=20 "
        "ID_PHASE_GENERAL_3=21 ID_PHASE_GENERAL_4=22 ID_PHASE_GENERAL_5=23 "
        "ID_PHASE_GENERAL_6=24 ID_PHASE_GENERAL_7=25 ID_PHASE_GENERAL_8=26 "
        "ID_PHASE_GENERAL_9=27 ID_PHASE_GENERAL_10=28 ID_PHASE_GENERAL_11=29 "
        "ID_PHASE_GENERAL_12=30 ID_PHASE_GENERAL_13=31 ID_PHASE_GENERAL_14=32 "
        "ID_PHASE_GENERAL_15=33 ID_PHASE_GENERAL_16=34"),
    "tagQuantityUnitsID": (
        "ID_QU_NONE=0 ID_QU_SECONDS=2 ID_QU_TIMESTAMP=1 ID_QU_CYCLES=3 ID_QU_VOLTS=6 "
        "ID_QU_AMPS=7 ID_QU_VA=8 ID_QU_WATTS=9 ID_QU_VARS=10 ID_QU_OHMS=11 "
        "ID_QU_SIEMENS=12 ID_QU_VOLTSPERAMP=13 ID_QU_JOULES=14 ID_QU_HERTZ=15 "
        "ID_QU_CELCIUS=16 ID_QU_DEGREES=17 ID_QU_DB=18 ID_QU_PERCENT=19 ID_QU_PERUNIT=20 "
        "ID_QU_SAMPLES=21 ID_QU_VARHOURS=22 ID_QU_WATTHOURS=23 ID_QU_VAHOURS=24 "
        "ID_QU_MPS=25 ID_QU_MPH=26 ID_QU_BARS=27 ID_QU_PASCALS=28 ID_QU_NEWTONS=29 "
        "ID_QU_NEWTONMETERS=30 ID_QU_RPM=31 ID_QU_RADPERSEC=32 ID_QU_METERS=33 "
        "ID_QU_WEBERTURNS=34 ID_QU_TESLAS=35 ID_QU_WEBERS=36 ID_QU_VOLTSPERVOLT=37 "
        "ID_QU_AMPSPERAMP=38 ID_QU_AMPSPERVOLT=39"),
    "tagStorageMethodID": (
        "ID_SERIES_METHOD_VALUES=1 ID_SERIES_METHOD_SCALED=2 ID_SERIES_METHOD_INCREMENT=4"),
    "tagHintGreekPrefixID": (
        "ID_GREEK_DONTCARE=0 ID_GREEK_FEMTO=1 ID_GREEK_PICO=2 ID_GREEK_NANO=3 "
        "ID_GREEK_MICRO=4 ID_GREEK_MILLI=5 ID_GREEK_NONE=6 ID_GREEK_KILO=7 "
        "ID_GREEK_MEGA=8 ID_GREEK_TERA=10 ID_GREEK_GIGA=9"),
    "tagHintPreferredUnitsID": (
        "ID_PREFER_ENG=1 ID_PREFER_PCT=2 ID_PREFER_PU=3"),
    "tagHintDefaultDisplayID": (
        "ID_DEFAULT_DONTCARE=0 ID_DEFAULT_MAG=1 ID_DEFAULT_ANG=2 ID_DEFAULT_REAL=3 "
        "ID_DEFAULT_IMAG=4 ID_DEFAULT_RX=5"),
    "tagTriggerTypeID": (
        "ID_TRIG_NONE=0 ID_TRIG_LOW=1 ID_TRIG_HIGH=2 ID_TRIG_RATE=4 ID_TRIG_SHAPE=8 "
        "ID_TRIG_OTHER=16"),
    "tagXDTransformerTypeID": (
        "ID_XFORMER_TYPE_CT=2 ID_XFORMER_TYPE_PT=1"),
    "tagTriggerMethodID": (
        "ID_TRIGGER_METH_NONE=0 ID_TRIGGER_METH_CHANNEL=1 ID_TRIGGER_METH_PERIODIC=2 "
        "ID_TRIGGER_METH_EXTERNAL=3 ID_TRIGGER_METH_PERIODIC_STATS=4"),
    "tagQuantityMeasuredID": (
        "ID_QM_NONE=0 ID_QM_VOLTAGE=1 ID_QM_CURRENT=2 ID_QM_POWER=3 ID_QM_ENERGY=4 "
        "ID_QM_TEMPERATURE=5 ID_QM_PRESSURE=6 ID_QM_CHARGE=7 ID_QM_EFIELD=8 "
        "ID_QM_MFIELD=9 ID_QM_VELOCITY=10 ID_QM_BEARING=11 ID_QM_FORCE=12 ID_QM_TORQUE=13 "
        "ID_QM_POSITION=14 ID_QM_FLUXLINKAGE=15 ID_QM_FLUXDENSITY=16 ID_QM_STATUS=17"),
    "tagChanTriggerTypeID": (
        "ID_CTT_NONE=0 ID_CTT_NORMAL_TO_LO=1 ID_CTT_NORMAL_TO_LO_LO=2 "
        "ID_CTT_NORMAL_TO_HI=3 ID_CTT_NORMAL_TO_HI_HI=4 ID_CTT_LO_LO_TO_LO=5 "
        "ID_CTT_LO_LO_TO_NORMAL=6 ID_CTT_LO_LO_TO_HI=7 ID_CTT_LO_LO_TO_HI_HI=8 "
        "ID_CTT_LO_TO_LO_LO=9 ID_CTT_LO_TO_NORMAL=10 ID_CTT_LO_TO_HI=11 "
        "ID_CTT_LO_TO_HI_HI=12 ID_CTT_HI_TO_LO_LO=13 ID_CTT_HI_TO_LO=14 "
        "ID_CTT_HI_TO_NORMAL=15 ID_CTT_HI_TO_HI_HI=16 ID_CTT_HI_HI_TO_LO_LO=17 "
        "ID_CTT_HI_HI_TO_LO=18 ID_CTT_HI_HI_TO_NORMAL=19 ID_CTT_HI_HI_TO_HI=20 "
        "ID_CTT_DB_LO=21 ID_CTT_DB_HI=22 ID_CTT_PERIODIC=23 ID_CTT_MANUAL=24 "
        "ID_CTT_INT_CROSS_TRIG=25 ID_CTT_EXT_CROSS_TRIG=26 ID_CTT_MODULE=27 "
        "ID_CTT_RATE=28"),
    "tagSettingPhysicalConnection": (
        "ID_SINGLE_PHASE=1 ID_2ELEMENT_DELTA=2 ID_2_5ELEMENT_WYE=3 ID_3ELMENT_WYE=4 "
        "ID_3ELEMENT_DELTA=5 ID_SPLIT_PHASE=6 ID_2ELEMENT_2PHASE=7"),
}


@pytest.fixture
def lib(c_library):
    return c_library.lib


@pytest.fixture
def handle(lib):
    """A handle with the trace off."""
    h = lib.pqdif_create()
    assert lib.pqdif_set_trace(h, TRACE_FN(), None) == 1
    yield h
    lib.pqdif_destroy(h)


def flush_c_stdout():
    ctypes.CDLL(None).fflush(None)


def last_error(lib, h):
    text = ctypes.create_string_buffer(1024)
    assert lib.pqdif_last_error(h, text, len(text)) == 1
    return text.value.decode()


def integrity(lib, h):
    complete = ctypes.c_int(-1)
    text = ctypes.create_string_buffer(4096)
    assert lib.pqdif_integrity(h, ctypes.byref(complete), text, len(text)) == 1
    return complete.value, text.value.decode()


def name_of(lib, tag, value):
    name = ctypes.create_string_buffer(128)
    if lib.pqdif_identifier_name(tag.encode(), str(value).encode(), name, len(name)) != 1:
        return None
    return name.value.decode()


def test_a_sink_receives_every_line_without_its_newline(lib, sample, generated, capfd):
    lines = []
    sink = TRACE_FN(lambda context, line: lines.append((context, line.decode())))
    h = lib.pqdif_create()
    try:
        assert lib.pqdif_set_trace(h, sink, 7) == 1
        assert lib.pqdif_open(h, str(sample).encode()) == 1
        assert lib.pqdif_open(h, str(generated / "plain.pqd").encode()) == 1
        assert lib.pqdif_open(h, b"/nonexistent/corvalt.pqd") == 0
    finally:
        lib.pqdif_destroy(h)
    flush_c_stdout()
    assert capfd.readouterr().out == ""
    assert [context for context, _ in lines] == [7] * 16
    zlib = ["ReadHeaders 346 ", "ReadHeaders 363 ", "ReadHeaders 399 ", "ReadHeaders 437 ",
            "ReadHeaders 473 ", "ReadHeaders 486 "]
    plain = [line for line in zlib if line != "ReadHeaders 399 "]
    assert [line for _, line in lines] == zlib + plain + plain


@pytest.mark.parametrize("name", ["rich.pqd", "cut_body.pqd", "broken_chain.pqd", "absent.pqd"])
def test_trace_off_leaves_stdout_clean(lib, handle, generated, capfd, name):
    path = str(generated / name).encode()
    lib.pqdif_open(handle, path)
    lib.pqdif_close(handle)
    lib.pqdif_open(handle, path)
    lib.pqdif_open_memory(handle, b"not pqdif", 9)
    flush_c_stdout()
    assert capfd.readouterr().out == ""


def test_the_trace_stays_on_standard_output_by_default(lib, capfd):
    h = lib.pqdif_create()
    try:
        lib.pqdif_open(h, b"/nonexistent/corvalt.pqd")
    finally:
        lib.pqdif_destroy(h)
    flush_c_stdout()
    assert capfd.readouterr().out.splitlines() == [
        "ReadHeaders 346 ", "ReadHeaders 363 ", "ReadHeaders 437 ", "ReadHeaders 473 ",
        "ReadHeaders 486 "]


def test_a_whole_file_is_complete(lib, handle, generated):
    assert lib.pqdif_open(handle, str(generated / "rich.pqd").encode()) == 1
    assert integrity(lib, handle) == (1, "")
    assert lib.pqdif_integrity(None, None, None, 0) == 0


def test_a_file_cut_short_reads_incomplete(lib, handle, generated, tmp_path):
    data = (generated / "rich.pqd").read_bytes()
    cut = tmp_path / "cut.pqd"
    cut.write_bytes(data[:-8])
    assert lib.pqdif_open(handle, str(cut).encode()) == 1
    complete, text = integrity(lib, handle)
    assert complete == 0
    count = lib.pqdif_record_count(handle)
    assert text.startswith(f"record {count - 1}: the body runs past the end of the file (")


def test_a_body_cut_inside_shows_once_it_is_read(lib, handle, generated):
    assert lib.pqdif_open(handle, str(generated / "cut_body.pqd").encode()) == 1
    assert integrity(lib, handle) == (1, "")
    last = lib.pqdif_record_count(handle) - 1
    lib.pqdif_release_observation(handle, lib.pqdif_request_observation(handle, last))
    complete, text = integrity(lib, handle)
    assert complete == 0
    assert text.startswith(f"record {last}: the body does not inflate to its end (")


def test_a_broken_chain_is_named(lib, handle, generated):
    assert lib.pqdif_open(handle, str(generated / "broken_chain.pqd").encode()) == 0
    complete, text = integrity(lib, handle)
    assert complete == 0
    assert text.startswith("record chain broken at record 3: record 2 links to offset ")
    assert last_error(lib, handle) == f"{generated / 'broken_chain.pqd'}: {text}"


def test_open_failures_name_the_path_and_the_damage(lib, handle, tmp_path):
    empty = tmp_path / "empty.pqd"
    empty.write_bytes(b"")
    garbage = tmp_path / "garbage.pqd"
    garbage.write_bytes(b"x" * 100)
    cases = [
        ("/nonexistent/corvalt.pqd", "cannot open: No such file or directory"),
        (str(tmp_path), "is a directory"),
        (str(empty), "not a PQDIF file (the file is empty)"),
        (str(garbage), "not a PQDIF file (no record signature at offset 0)"),
    ]
    for path, reason in cases:
        assert lib.pqdif_open(handle, path.encode()) == 0
        assert last_error(lib, handle) == f"{path}: {reason}"
    assert lib.pqdif_open(handle, None) == 0
    assert last_error(lib, handle) == "the path is null"
    assert lib.pqdif_open_memory(handle, b"", 0) == 0
    assert last_error(lib, handle) == "memory image: not a PQDIF file (the image is empty)"
    assert lib.pqdif_last_error(None, None, 0) == 0


def observation(lib, h, path):
    assert lib.pqdif_open(h, str(path).encode()) == 1
    for index in range(lib.pqdif_record_count(h)):
        obs = lib.pqdif_request_observation(h, index)
        if obs:
            return obs
    raise AssertionError(f"{path} holds no observation")


def test_query_failures_say_why(lib, handle, generated):
    obs = observation(lib, handle, generated / "rich.pqd")
    count = ctypes.c_int()
    assert lib.pqdif_observation_info(handle, obs, None, None, 0, ctypes.byref(count)) == 1
    assert last_error(lib, handle) == ""
    channels = count.value
    assert lib.pqdif_observation_channel_info_ex(handle, obs, channels, None, 0, None, None,
                                                 None, 0, None) == 0
    assert last_error(lib, handle) == (
        f"channel {channels} out of range (the observation has {channels} channels)")
    records = lib.pqdif_record_count(handle)
    assert lib.pqdif_record_info(handle, 99, None, 0, None, 0) == 0
    assert last_error(lib, handle) == (
        f"record index 99 out of range (the file has {records} records)")
    assert not lib.pqdif_request_observation(handle, 0)
    assert last_error(lib, handle) == (
        "record 0 is a tagContainer record, not an observation record")
    assert lib.pqdif_release_observation(handle, obs) == 1
    assert lib.pqdif_release_observation(handle, obs) == 0
    assert last_error(lib, handle).startswith("the observation is not live on this handle")


@pytest.mark.parametrize("name, reason", [
    ("no_values.pqd", "no values are stored"),
    ("undecodable.pqd", "values are stored but do not decode"),
])
def test_series_failures_say_why(lib, handle, generated, name, reason):
    obs = observation(lib, handle, generated / name)
    array, count = ctypes.POINTER(ctypes.c_double)(), ctypes.c_int(-1)
    assert lib.pqdif_observation_series_data(handle, obs, 0, 0, ctypes.byref(array),
                                             ctypes.byref(count)) == 0
    assert last_error(lib, handle) == f"channel 0 series 0: {reason}"
    assert count.value == -1
    lib.pqdif_release_observation(handle, obs)


def test_an_observation_without_data_source_says_so(lib, handle, generated):
    obs = observation(lib, handle, generated / "no_data_source.pqd")
    assert lib.pqdif_observation_channel_info(handle, obs, 0, None, 0, None) == 0
    assert last_error(lib, handle) == "the observation has no data source record before it"
    lib.pqdif_release_observation(handle, obs)


def memory_cases(generated, sample, real_recording_path):
    paths = sorted(generated.glob("*.pqd")) + [sample]
    if real_recording_path.is_file():
        paths.append(real_recording_path)
    return paths


def test_memory_images_read_as_their_files(c_library, generated, sample, capfd):
    paths = memory_cases(generated, sample, REAL_RECORDING)
    for path in paths:
        data = path.read_bytes()
        from_file = c_library.read_file(path)
        from_image = c_library.read_file(None, image=data)
        # repr, so that NaN values compare equal.
        assert repr(from_image) == repr(from_file), path.name
        assert from_file["records"], path.name
    # The default trace prints both opens alike.
    flush_c_stdout()
    out = capfd.readouterr().out
    assert out.count("ReadHeaders 346 \n") == 2 * len(paths)


def test_memory_images_are_copied(lib, handle, generated):
    data = bytearray((generated / "plain.pqd").read_bytes())
    buffer = (ctypes.c_char * len(data)).from_buffer(data)
    assert lib.pqdif_open_memory(handle, buffer, len(data)) == 1
    data[:] = bytes(len(data))
    del buffer
    obs = lib.pqdif_request_observation(handle, 3)
    assert obs
    count = ctypes.c_int()
    assert lib.pqdif_observation_info(handle, obs, None, None, 0, ctypes.byref(count)) == 1
    assert count.value > 0
    lib.pqdif_release_observation(handle, obs)


def test_every_integer_identifier_is_named(lib):
    rows = 0
    for tag, names in INTEGER_IDENTIFIERS.items():
        for item in names.split():
            name, value = item.split("=")
            assert name_of(lib, tag, value) == name, (tag, value)
            rows += 1
    assert rows == 166


def test_every_guid_identifier_is_named(lib):
    if not IDENTIFIERS.is_file():
        pytest.skip(f"{IDENTIFIERS} is absent")
    lines = IDENTIFIERS.read_text().splitlines()[1:]
    rows = [line.split("\t") for line in lines if line]
    assert len(rows) == 351
    for parent, name, value in rows:
        assert name_of(lib, parent, value) == name, (parent, value)
        assert name_of(lib, parent, value.upper()) == name


@pytest.mark.parametrize("tag, value", [
    ("tagPhaseID", 99999),
    ("tagPhaseID", 10),
    ("tagQuantityUnitsID", "volts"),
    ("tagValueTypeID", "0a1b2c3d-0001-0002-0304-05060708090a"),
    ("tagQuantityTypeID", "67f6af97-f753-11cf-9d89-0080c72e70a3"),  # a value type
    ("tagNoSuchTag", 1),
])
def test_unknown_values_have_no_name(lib, tag, value):
    name = ctypes.create_string_buffer(b"untouched", 32)
    assert lib.pqdif_identifier_name(tag.encode(), str(value).encode(), name, len(name)) == 0
    assert name.value == b"untouched"


def test_every_series_of_the_real_recording_is_named(lib, handle, real_recording):
    assert lib.pqdif_open(handle, str(real_recording).encode()) == 1
    named = 0
    for index in range(lib.pqdif_record_count(handle)):
        obs = lib.pqdif_request_observation(handle, index)
        if not obs:
            continue
        count = ctypes.c_int()
        lib.pqdif_observation_info(handle, obs, None, None, 0, ctypes.byref(count))
        for channel in range(count.value):
            series, phase = ctypes.c_int(), ctypes.c_int()
            assert lib.pqdif_observation_channel_info_ex(
                handle, obs, channel, None, 0, ctypes.byref(series), ctypes.byref(phase),
                None, 0, None) == 1
            assert name_of(lib, "tagPhaseID", phase.value), phase.value
            for s in range(series.value):
                units, value_type = ctypes.c_int(), ctypes.create_string_buffer(64)
                assert lib.pqdif_observation_series_info(
                    handle, obs, channel, s, ctypes.byref(units), None, 0, value_type, 64) == 1
                assert name_of(lib, "tagQuantityUnitsID", units.value), units.value
                assert name_of(lib, "tagValueTypeID", value_type.value.decode()), value_type.value
                named += 1
        lib.pqdif_release_observation(handle, obs)
    assert integrity(lib, handle) == (1, "")
    assert named > 100
