"""Identifiers as the file stores them, next to their dictionary names."""

from __future__ import annotations

from typing import Optional, Union

from . import _reader

# The family prefix of each kind of identifier, dropped for the short label.
_PREFIXES = {
    "phase": "ID_PHASE_",
    "quantity_measured": "ID_QM_",
    "units": "ID_QU_",
    "trigger_method": "ID_TRIGGER_METH_",
    "physical_type": "ID_PHYS_TYPE_",
    "quantity_type": "ID_QT_",
    "value_type": "ID_SERIES_VALUE_TYPE_",
    "characteristic": "ID_QC_",
    "disturbance_category": "ID_DISTURB_1159_",
}

Raw = Union[int, str]


def _label(family: str, raw: Raw, name: Optional[str]) -> str:
    if name is None:
        return str(raw)
    prefix = _PREFIXES.get(family, "")
    return name[len(prefix):] if name.startswith(prefix) else name


class Identifier:
    """One identifier value: ``raw`` as stored (an int, or GUID text for
    GUID-valued identifiers), ``name`` its dictionary name
    (``"ID_PHASE_AN"``) or None when the dictionary lacks it, and
    ``label`` the short form (``"AN"``, ``"MIN"``, ``"VOLTS"``), which is
    the raw value as text for an unknown identifier, so unknown GUIDs keep
    their text.

    An Identifier compares equal to another with the same family and raw
    value, and to its raw value itself: ``channel.phase == 1`` and
    ``series.value_type == "67f6af98-..."`` both hold.
    """

    __slots__ = ("family", "raw", "name", "label")

    def __init__(self, family: str, raw: Raw, name: Optional[str]) -> None:
        self.family = family
        self.raw = raw
        self.name = name
        #: The name without its family prefix, or the raw value as text.
        self.label: str = _label(family, raw, name)

    def __str__(self) -> str:
        return self.name if self.name is not None else str(self.raw)

    def __repr__(self) -> str:
        return f"Identifier({self.family!r}, {self.raw!r}, {self.name!r})"

    def __eq__(self, other: object) -> bool:
        if isinstance(other, Identifier):
            return (self.family, self.raw) == (other.family, other.raw)
        if isinstance(other, (int, str)) and not isinstance(other, bool):
            return self.raw == other
        return NotImplemented

    def __hash__(self) -> int:
        return hash(self.raw)


_cache: dict = {}


def identifier(family: str, raw: Raw) -> Identifier:
    """The Identifier of a raw value of a family, named by the library's
    dictionary (looked up once per value)."""
    key = (family, raw)
    found = _cache.get(key)
    if found is None:
        found = Identifier(family, raw, _reader.identifier_name(family, raw))
        if len(_cache) < 65536:
            _cache[key] = found
    return found
