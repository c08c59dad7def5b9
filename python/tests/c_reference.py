"""A direct binding of the C interface for the tests: it reads everything
a file reports through the exported functions, with its own prototypes, so
the package can be compared with what the library itself returns."""

import ctypes

_int_p = ctypes.POINTER(ctypes.c_int)
_double_p = ctypes.POINTER(ctypes.c_double)
_TEXT = 1 << 16
# pqdif_trace_fn: (context, line).
TRACE_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p)


class CReference:
    def __init__(self, path):
        lib = ctypes.CDLL(path)
        vp, i, d, cp = ctypes.c_void_p, ctypes.c_int, ctypes.c_double, ctypes.c_char_p
        signatures = {
            "pqdif_create": (vp, []),
            "pqdif_destroy": (None, [vp]),
            "pqdif_open": (i, [vp, cp]),
            "pqdif_record_count": (i, [vp]),
            "pqdif_record_info": (i, [vp, i, cp, i, cp, i]),
            "pqdif_request_observation": (vp, [vp, i]),
            "pqdif_release_observation": (i, [vp, vp]),
            "pqdif_observation_info": (i, [vp, vp, _double_p, cp, i, _int_p]),
            "pqdif_observation_trigger_info": (i, [vp, vp, _int_p, _double_p]),
            "pqdif_observation_channel_info_ex": (
                i, [vp, vp, i, cp, i, _int_p, _int_p, cp, i, _int_p]),
            "pqdif_observation_channel_freq": (i, [vp, vp, i, _double_p]),
            "pqdif_observation_channel_group_id": (i, [vp, vp, i, _int_p]),
            "pqdif_observation_series_info_ex": (
                i, [vp, vp, i, i, _int_p, cp, i, cp, i, _int_p, _double_p, _double_p]),
            "pqdif_observation_series_data": (
                i, [vp, vp, i, i, ctypes.POINTER(_double_p), _int_p]),
            "pqdif_free_double_array": (None, [_double_p]),
            "pqdif_close": (i, [vp]),
            "pqdif_observation_channel_info": (i, [vp, vp, i, cp, i, _int_p]),
            "pqdif_observation_series_info": (i, [vp, vp, i, i, _int_p, cp, i, cp, i]),
            "pqdif_set_trace": (i, [vp, TRACE_FN, vp]),
            "pqdif_integrity": (i, [vp, _int_p, cp, i]),
            "pqdif_last_error": (i, [vp, cp, i]),
            "pqdif_open_memory": (i, [vp, cp, ctypes.c_size_t]),
            "pqdif_identifier_name": (i, [cp, cp, cp, i]),
        }
        for name, (result, arguments) in signatures.items():
            function = getattr(lib, name)
            function.restype = result
            function.argtypes = arguments
        self.lib = lib

    def read_file(self, path, image=None):
        """{"complete", "records": [(kind, tag)], "observations": {index:
        observation}} with every output of every query, None where a query
        fails; of the memory image `image` instead of the path when given."""
        lib = self.lib
        h = lib.pqdif_create()
        try:
            if image is None:
                complete = lib.pqdif_open(h, str(path).encode()) == 1
            else:
                complete = lib.pqdif_open_memory(h, image, len(image)) == 1
            records = []
            for index in range(lib.pqdif_record_count(h)):
                tag, name = ctypes.create_string_buffer(64), ctypes.create_string_buffer(_TEXT)
                assert lib.pqdif_record_info(h, index, tag, 64, name, _TEXT) == 1
                records.append((name.value.decode(), tag.value.decode()))
            observations = {}
            for index, (kind, _) in enumerate(records):
                if kind != "tagRecObservation":
                    continue
                obs = lib.pqdif_request_observation(h, index)
                try:
                    observations[index] = self._observation(h, obs)
                finally:
                    lib.pqdif_release_observation(h, obs)
            return {"complete": complete, "records": records, "observations": observations}
        finally:
            lib.pqdif_destroy(h)

    def _observation(self, h, obs):
        lib = self.lib
        start, count = ctypes.c_double(), ctypes.c_int()
        name = ctypes.create_string_buffer(_TEXT)
        if not lib.pqdif_observation_info(h, obs, ctypes.byref(start), name, _TEXT,
                                          ctypes.byref(count)):
            return None
        method, time = ctypes.c_int(), ctypes.c_double()
        trigger = None
        if lib.pqdif_observation_trigger_info(h, obs, ctypes.byref(method), ctypes.byref(time)):
            trigger = (method.value, time.value)
        return {
            "name": name.value.decode("utf-8", "replace"),
            "start": start.value,
            "trigger": trigger,
            "channels": [self._channel(h, obs, c) for c in range(count.value)],
        }

    def _channel(self, h, obs, channel):
        lib = self.lib
        name, qtype = ctypes.create_string_buffer(_TEXT), ctypes.create_string_buffer(64)
        series_count, phase, measured = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        if not lib.pqdif_observation_channel_info_ex(
                h, obs, channel, name, _TEXT, ctypes.byref(series_count),
                ctypes.byref(phase), qtype, 64, ctypes.byref(measured)):
            return None
        frequency, group = ctypes.c_double(), ctypes.c_int()
        has_frequency = lib.pqdif_observation_channel_freq(h, obs, channel, ctypes.byref(frequency))
        has_group = lib.pqdif_observation_channel_group_id(h, obs, channel, ctypes.byref(group))
        return {
            "name": name.value.decode("utf-8", "replace"),
            "phase_id": phase.value,
            "quantity_type": qtype.value.decode(),
            "quantity_measured": measured.value,
            "frequency": frequency.value if has_frequency else None,
            "group_id": group.value if has_group else None,
            "series": [self._series(h, obs, channel, s) for s in range(series_count.value)],
        }

    def _series(self, h, obs, channel, series):
        lib = self.lib
        units, physical = ctypes.c_int(), ctypes.c_int()
        scale, offset = ctypes.c_double(), ctypes.c_double()
        characteristic, value_type = ctypes.create_string_buffer(64), ctypes.create_string_buffer(64)
        if not lib.pqdif_observation_series_info_ex(
                h, obs, channel, series, ctypes.byref(units), characteristic, 64,
                value_type, 64, ctypes.byref(physical), ctypes.byref(scale),
                ctypes.byref(offset)):
            return None
        array, count = _double_p(), ctypes.c_int()
        values = None
        if lib.pqdif_observation_series_data(h, obs, channel, series,
                                             ctypes.byref(array), ctypes.byref(count)):
            values = [array[k] for k in range(count.value)]
            lib.pqdif_free_double_array(array)
        return {
            "units": units.value,
            "characteristic": characteristic.value.decode(),
            "value_type": value_type.value.decode(),
            "physical_type": physical.value,
            "scale": scale.value,
            "offset": offset.value,
            "values": values,
        }
