"""What an observation's wide frame is made of, worked out once per
observation shape: which series to read, what each column is called and
what its metadata says. Channels of one definition (the harmonics of a
trend, the phases of an event) are described once, as a template."""

from __future__ import annotations

import bisect
from typing import TYPE_CHECKING, Any, Dict, List, Optional, Sequence, Tuple

import numpy as np

from ._reader import OUTCOME_NONE_STORED, OUTCOME_REASONS, display_text
from .errors import SeriesError

if TYPE_CHECKING:  # pragma: no cover
    from ._observation import Observation

Key = Tuple[str, str]
#: A column's channel template, channel index and position among the
#: template's value series.
Source = Tuple["ChannelTemplate", int, int]


def channel_metadata(channel: Any, index: int) -> Dict[str, Any]:
    """The channel's part of a column's metadata, from a Channel or a
    channel description (the same attributes) and the channel's index."""
    return {
        "channel": channel.name,
        "channel_index": index,
        "phase": str(channel.phase),
        "phase_id": channel.phase.raw,
        "quantity_measured": str(channel.quantity_measured),
        "quantity_type": str(channel.quantity_type),
    }


def merged_metadata(shared: Dict[str, Any], channel_index: int, series_index: int,
                    names: Dict[str, Any]) -> Dict[str, Any]:
    """A column's metadata from its channel's and its series' parts."""
    return {**shared, "channel_index": channel_index, "series_index": series_index, **names}


def unique(label: str, taken: set, index: int) -> str:
    return label if label not in taken else f"{label}#{index}"


def unique_labels(labels: List[str], series: List[int]) -> List[str]:
    """The labels, each one already taken made unique by its series index."""
    taken: set = set()
    made = []
    for label, index in zip(labels, series):
        label = unique(label, taken, index)
        taken.add(label)
        made.append(label)
    return made


class ChannelTemplate:
    """What every channel of one definition and series count gives the
    wide frame: its name, its time series and its value series."""

    __slots__ = ("name", "label", "time", "units", "shared", "series", "labels", "names",
                 "unique_labels", "untimed")

    def __init__(self, link: Any, index: int) -> None:
        from ._observation import describe_whole_channel

        channel, definitions = describe_whole_channel(link, index)
        self.name = channel.name
        # The frame's header shows the name as the tool's do, so that a
        # megabyte name costs a line in every column label; the metadata
        # keeps it whole.
        self.label = display_text(channel.name)
        self.time = next((s for s, d in enumerate(definitions) if d.is_time), None)
        self.units = None if self.time is None else definitions[self.time].units.raw
        self.shared = channel_metadata(channel, index)
        self.series = [s for s in range(len(definitions)) if s != self.time]
        self.labels = [definitions[s].label for s in self.series]
        self.names = [definitions[s].names for s in self.series]
        self.unique_labels = unique_labels(self.labels, self.series)
        #: The positions in series of those that are not time series, the
        #: rows of a long frame.
        self.untimed = [i for i, s in enumerate(self.series) if not definitions[s].is_time]

    def metadata(self, channel_index: int, position: int) -> Dict[str, Any]:
        """The column metadata of the value series at position of the
        channel at channel_index."""
        return merged_metadata(self.shared, channel_index, self.series[position],
                               self.names[position])


def channel_template(observation: "Observation", index: int, definition: Optional[int],
                     count: int) -> ChannelTemplate:
    """The template of the observation's channel, shared with every channel
    of its definition and series count in the file."""
    link = observation._link
    if definition is None:
        return ChannelTemplate(link, index)
    key = (link.reader.data_source, definition, count)
    found = link.file._channel_templates.get(key)
    if found is None:
        found = link.file._channel_templates[key] = ChannelTemplate(link, index)
    return found


def level_codes(keys: Sequence[Key]) -> tuple:
    """(channel names, labels, the channel code and the label code of each
    key): the two levels of a column index, values by first appearance."""
    channels: Dict[str, int] = {}
    labels: Dict[str, int] = {}
    channel_codes = np.asarray([channels.setdefault(k[0], len(channels)) for k in keys],
                               dtype=np.int64)
    label_codes = np.asarray([labels.setdefault(k[1], len(labels)) for k in keys],
                             dtype=np.int64)
    return list(channels), list(labels), channel_codes, label_codes


class ListedColumns:
    """Columns given one by one: their keys and metadata sources."""

    def __init__(self, keys: List[Key], sources: List[Source]) -> None:
        self._keys = keys
        self._sources = sources

    def keys(self) -> List[Key]:
        return self._keys

    def sources(self) -> List[Source]:
        return self._sources

    def source(self, position: int) -> Source:
        return self._sources[position]

    def codes(self) -> tuple:
        return level_codes(self._keys)


class PlanChannel:
    """One channel of a plan: its template, its name in the frame, and
    where its value series start in the plan's request."""

    __slots__ = ("index", "name", "template", "first")

    def __init__(self, index: int, name: str, template: ChannelTemplate, first: int) -> None:
        self.index = index
        self.name = name
        self.template = template
        self.first = first

    def keys(self, kept: Optional[List[int]] = None) -> List[Key]:
        """The keys of the channel's columns; of those at kept (positions
        among the value series, made unique among themselves) when given."""
        template = self.template
        if kept is None:
            return [(self.name, label) for label in template.unique_labels]
        labels = unique_labels([template.labels[i] for i in kept],
                               [template.series[i] for i in kept])
        return [(self.name, label) for label in labels]

    def sources(self, kept: Optional[Sequence[int]] = None) -> List[Source]:
        positions = range(len(self.template.series)) if kept is None else kept
        return [(self.template, self.index, position) for position in positions]


class Run:
    """Channels that follow each other with one template."""

    __slots__ = ("template", "first", "end", "names")

    def __init__(self, template: ChannelTemplate, first: int, end: int,
                 names: List[str]) -> None:
        self.template = template
        self.first = first  # the first channel's index
        self.end = end  # one past the last channel's index
        self.names = names  # each channel's name in the frame


def _runs(observation: "Observation", definitions: List[Optional[int]], counts: List[int],
          labels: Optional[Sequence[str]] = None) -> Tuple[List[Run], bool]:
    """The observation's channels as runs of one template, each channel
    named in the frame by its name or, when given, by its label among the
    observation's channels; and whether two channels share a name (so that
    their labels must name them)."""
    runs: List[Run] = []
    shared = False
    taken: set = set()
    index, total = 0, len(definitions)
    while index < total:
        definition, count = definitions[index], counts[index]
        end = index + 1
        if definition is not None:
            while end < total and definitions[end] == definition and counts[end] == count:
                end += 1
        template = channel_template(observation, index, definition, count)
        names = []
        for channel in range(index, end):
            shared = shared or template.label in taken
            taken.add(template.label)
            names.append(labels[channel] if labels is not None else template.label)
        runs.append(Run(template, index, end, names))
        index = end
    return runs, shared


def _requests(runs: List[Run]) -> Tuple[Tuple[np.ndarray, np.ndarray],
                                         Tuple[np.ndarray, np.ndarray]]:
    """(channel, series) of the runs' value series, channel by channel, and
    of the time series of their channels that have one."""
    channels: List[int] = []
    series: List[int] = []
    timed: List[int] = []
    times: List[int] = []
    for run in runs:
        template = run.template
        indices = range(run.first, run.end)
        if template.time is not None:
            timed.extend(indices)
            times.extend([template.time] * len(indices))
        width = len(template.series)
        for channel in indices:
            channels.extend([channel] * width)
            series.extend(template.series)
    return ((np.asarray(channels, dtype=np.int32), np.asarray(series, dtype=np.int32)),
            (np.asarray(timed, dtype=np.int32), np.asarray(times, dtype=np.int32)))


class FramePlan:
    """The wide frame of an observation of one shape. Observations whose
    channels have the same definitions and series counts share one plan.

    As columns (keys, sources, source, codes) it stands for every value
    column, channel by channel: a frame whose channels share one time
    base. Its per-column lists are made only when asked for."""

    def __init__(self, observation: "Observation", definitions: List[Optional[int]],
                 counts: List[int], labels: Optional[Sequence[str]] = None) -> None:
        self.runs, self.shared_names = _runs(observation, definitions, counts, labels)
        self.channel_count = len(definitions)
        #: (channel, series) of every value column, channel by channel; and
        #: of the time series of the channels that have one.
        self.request, self.time_request = _requests(self.runs)
        units = {run.template.units for run in self.runs}
        #: Every channel has a time series, all in one unit.
        self.one_time_unit = len(units) == 1 and None not in units
        # The column each run's columns start at.
        self._starts: List[int] = []
        columns = 0
        for run in self.runs:
            self._starts.append(columns)
            columns += (run.end - run.first) * len(run.template.series)
        self._channels: Optional[List[PlanChannel]] = None
        self._keys: Optional[List[Key]] = None
        self._codes: Optional[tuple] = None

    @property
    def channels(self) -> List[PlanChannel]:
        """Each channel on its own, for frames whose channels do not all
        share one time base."""
        if self._channels is None:
            self._channels = []
            entry = 0
            for run in self.runs:
                width = len(run.template.series)
                for channel, name in zip(range(run.first, run.end), run.names):
                    self._channels.append(PlanChannel(channel, name, run.template, entry))
                    entry += width
        return self._channels

    @property
    def timed(self) -> List[PlanChannel]:
        """The channels that have a time series, in time_request's order."""
        return [c for c in self.channels if c.template.time is not None]

    def keys(self) -> List[Key]:
        if self._keys is None:
            self._keys = [(name, label) for run in self.runs for name in run.names
                          for label in run.template.unique_labels]
        return self._keys

    def sources(self) -> List[Source]:
        return [source for channel in self.channels for source in channel.sources()]

    def source(self, position: int) -> Source:
        run_number = bisect.bisect_right(self._starts, position) - 1
        run = self.runs[run_number]
        channel, series = divmod(position - self._starts[run_number], len(run.template.series))
        return run.template, run.first + channel, series

    def codes(self) -> tuple:
        """level_codes of keys(), made run by run."""
        if self._codes is None:
            names: List[str] = []
            labels: Dict[str, int] = {}
            channel_codes: List[int] = []
            label_codes: List[int] = []
            for run in self.runs:
                template = run.template
                width = len(template.series)
                if width == 0:
                    continue
                own = [labels.setdefault(label, len(labels)) for label in template.unique_labels]
                for name in run.names:
                    channel_codes.extend([len(names)] * width)
                    label_codes.extend(own)
                    names.append(name)
            self._codes = (names, list(labels), np.asarray(channel_codes, dtype=np.int64),
                           np.asarray(label_codes, dtype=np.int64))
        return self._codes

    def first_failure(self, observation: "Observation") -> SeriesError:
        """The error of the first series, channel by channel and a
        channel's time series first, whose values cannot be decoded."""
        channels: List[int] = []
        series: List[int] = []
        for channel in self.channels:
            template = channel.template
            if template.time is not None:
                channels.append(channel.index)
                series.append(template.time)
            channels.extend([channel.index] * len(template.series))
            series.extend(template.series)
        link = observation._link
        # Only the outcomes are wanted: a limit of 0 joins no values.
        _, _, outcomes = link.reader.values_many(np.asarray(channels, dtype=np.int32),
                                                 np.asarray(series, dtype=np.int32), 0)
        first = int(np.argmax(outcomes > OUTCOME_NONE_STORED))
        return series_failure(link, channels[first], series[first], int(outcomes[first]))


def series_failure(link: Any, channel: int, series: int, outcome: int) -> SeriesError:
    """The error of a series whose values gave the outcome, in the words
    Series.values() raises it with."""
    return SeriesError(f"series {series} of channel {channel} of {link.describe()}: "
                       f"{OUTCOME_REASONS[outcome]}")


def frame_plan(observation: "Observation") -> FramePlan:
    """The observation's plan, shared with every observation of its shape
    in the file."""
    link = observation._link
    definitions, counts = link.reader.channel_shapes()
    if None in definitions:
        plan = FramePlan(observation, definitions, counts)
        if plan.shared_names:
            plan = FramePlan(observation, definitions, counts,
                             link.reader.channel_labels(cut_names=True))
        return plan
    key = (link.reader.data_source, tuple(definitions), tuple(counts))
    plans = link.file._frame_plans
    plan = plans.get(key)
    if plan is None:
        plan = plans[key] = FramePlan(observation, definitions, counts)
    if plan.shared_names:
        # Channels that share a name are told apart as the tool does, by
        # group or index ("Va HD h2"), which the instances hold: the plan
        # goes with the labels.
        labels = tuple(link.reader.channel_labels(cut_names=True))
        labelled = plans.get((key, labels))
        if labelled is None:
            labelled = plans[(key, labels)] = FramePlan(observation, definitions, counts, labels)
        plan = labelled
    return plan
