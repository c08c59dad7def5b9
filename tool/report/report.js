// Draws the plots of a corvalt report page with uPlot, from the data in
// #corvalt-data. Each plot's element gets data-drawn="true" and
// data-ink (the opaque pixels of its plotting area) once drawn; the root
// element gets data-plots-drawn and data-report-ready="true" at the end,
// so that a reader, a person or a test, can tell what was drawn.
(function () {
  'use strict';

  var data = JSON.parse(document.getElementById('corvalt-data').textContent);
  var groups = {};  // sync key -> plots that share cursor and zoom
  var drawn = 0;

  // Tick labels of a time axis in ISO order, by tick spacing: the
  // spacing, then the label and the labels where a year, month, day,
  // hour, minute or second begins (uPlot's table).
  var kTimeTicks = [
    [3600 * 24 * 365, '{YYYY}', null, null, null, null, null, null, 1],
    [3600 * 24 * 28, '{YYYY}-{MM}', '\n{YYYY}', null, null, null, null, null, 1],
    [3600 * 24, '{MM}-{DD}', '\n{YYYY}', null, null, null, null, null, 1],
    [3600, '{HH}:{mm}', '\n{YYYY}-{MM}-{DD}', null, '\n{MM}-{DD}', null, null, null, 1],
    [60, '{HH}:{mm}', '\n{YYYY}-{MM}-{DD}', null, '\n{MM}-{DD}', null, null, null, 1],
    [1, '{HH}:{mm}:{ss}', '\n{YYYY}-{MM}-{DD} {HH}:{mm}', null, '\n{MM}-{DD} {HH}:{mm}', null, null, null, 1],
    [0.001, '{HH}:{mm}:{ss}.{fff}', '\n{YYYY}-{MM}-{DD} {HH}:{mm}', null, '\n{MM}-{DD} {HH}:{mm}', null, null, null, 1]
  ];

  function utc(seconds) {
    return uPlot.tzDate(new Date(seconds * 1e3), 'Etc/UTC');
  }

  function withAlpha(color, alpha) {
    var a = Math.round(alpha * 255).toString(16);
    return color + (a.length < 2 ? '0' + a : a);
  }

  function readable(v) {
    if (v == null) return '\u2013';
    return String(+v.toPrecision(7));
  }

  // Opaque pixels inside the plotting area: lines, points and marks, but
  // not the faint grid or the translucent bands.
  function inkOf(u) {
    var b = u.bbox;
    if (b.width < 1 || b.height < 1) return 0;
    var pixels = u.ctx.getImageData(b.left, b.top, b.width, b.height).data;
    var ink = 0;
    for (var i = 3; i < pixels.length; i += 4) {
      if (pixels[i] >= 128) ink++;
    }
    return ink;
  }

  function drawMarks(u, plot) {
    var ctx = u.ctx;
    var b = u.bbox;
    ctx.save();
    ctx.beginPath();
    ctx.rect(b.left, b.top, b.width, b.height);
    ctx.clip();
    ctx.font = Math.round(11 * devicePixelRatio) + 'px sans-serif';
    plot.marks.forEach(function (mark) {
      var x0 = u.valToPos(mark.from, 'x', true);
      var x1 = u.valToPos(mark.to, 'x', true);
      if (mark.to > mark.from) {
        ctx.fillStyle = 'rgba(214, 39, 40, 0.10)';
        ctx.fillRect(x0, b.top, x1 - x0, b.height);
        ctx.fillStyle = '#b2182b';
        ctx.fillText(mark.label, x0 + 4, b.top + b.height - 6);
      } else {
        ctx.strokeStyle = '#d6604d';
        ctx.lineWidth = 2 * devicePixelRatio;
        ctx.setLineDash([6, 4]);
        ctx.beginPath();
        ctx.moveTo(x0, b.top);
        ctx.lineTo(x0, b.top + b.height);
        ctx.stroke();
        ctx.setLineDash([]);
        ctx.fillStyle = '#b2182b';
        ctx.fillText(mark.label, x0 + 4, b.top + 14);
      }
    });
    plot.levels.forEach(function (level) {
      var y = u.valToPos(level.y, 'y', true);
      ctx.strokeStyle = '#2166ac';
      ctx.lineWidth = devicePixelRatio;
      ctx.setLineDash([3, 3]);
      ctx.beginPath();
      ctx.moveTo(b.left, y);
      ctx.lineTo(b.left + b.width, y);
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.fillStyle = '#2166ac';
      ctx.fillText(level.label, b.left + b.width - ctx.measureText(level.label).width - 4, y - 4);
    });
    ctx.restore();
  }

  // Shift and drag pans along x; a plain drag zooms (uPlot's own).
  function panWithShift(u, plot) {
    u.over.addEventListener('mousedown', function (e) {
      if (!e.shiftKey) return;
      e.preventDefault();
      var start = e.clientX;
      var min = u.scales.x.min;
      var max = u.scales.x.max;
      var perPixel = (max - min) / u.over.clientWidth;
      function move(m) {
        var dx = (m.clientX - start) * perPixel;
        u.setScale('x', {min: min - dx, max: max - dx});
      }
      function up() {
        document.removeEventListener('mousemove', move);
        document.removeEventListener('mouseup', up);
      }
      document.addEventListener('mousemove', move);
      document.addEventListener('mouseup', up);
    });
  }

  function xScale(plot, time) {
    return {time: time, distr: plot.axis === 'log' ? 3 : 1};
  }

  // A plot with its own first range opens on it and returns to it.
  function showRange(u, plot) {
    if (plot.xRange) u.setScale('x', {min: plot.xRange[0], max: plot.xRange[1]});
  }

  // Durations on a log axis: 1e-4 and 1e-3 as such, larger ones plainly.
  function logTicks(u, splits) {
    return splits.map(function (v) {
      if (v == null) return '';
      return v < 0.01 ? v.toExponential(0) : String(+v.toPrecision(3));
    });
  }

  function options(plot, element) {
    var time = plot.axis === 'time';
    var series = [{
      label: plot.xLabel,
      value: time ? '{YYYY}-{MM}-{DD} {HH}:{mm}:{ss}'
                  : function (u, v) { return readable(v); }
    }];
    plot.lines.forEach(function (line) {
      series.push({
        label: line.label,
        stroke: line.color,
        width: line.points ? 0 : 1.25,
        dash: line.dashed ? [6, 3] : undefined,
        spanGaps: !!line.spanGaps,
        show: !line.hidden,
        paths: line.points ? function () { return null; }
                           : line.stepped ? uPlot.paths.stepped({align: 1}) : undefined,
        points: line.points ? {show: true, size: 9, fill: line.color, stroke: '#fff', width: 1}
                            : {show: false},
        value: function (u, v) { return readable(v); }
      });
    });
    var opts = {
      width: Math.max(400, element.clientWidth),
      height: plot.height,
      series: series,
      bands: plot.bands.map(function (band) {
        return {series: [band.upper + 1, band.lower + 1],
                fill: withAlpha(plot.lines[band.upper].color, 0.22)};
      }),
      scales: {x: xScale(plot, time)},
      axes: [{label: plot.xLabel,
              values: time ? kTimeTicks : plot.axis === 'log' ? logTicks : undefined},
             {label: plot.yLabel, size: 60}],
      cursor: {
        bind: {
          mousedown: function (u, target, handler) {
            return function (e) { if (!e.shiftKey) handler(e); };
          },
          dblclick: function (u, target, handler) {
            return function (e) {
              if (!plot.xRange) return handler(e);
              showRange(u, plot);
            };
          }
        }
      },
      hooks: {
        draw: [function (u) {
          drawMarks(u, plot);
          element.setAttribute('data-drawn', 'true');
          element.setAttribute('data-ink', String(inkOf(u)));
        }],
        setScale: [function (u, key) {
          // Only a person's zoom is shared, not each plot's first range.
          if (key !== 'x' || !plot.sync || !u.ready || u.syncing) return;
          groups[plot.sync].forEach(function (other) {
            if (other === u) return;
            other.syncing = true;
            other.setScale('x', {min: u.scales.x.min, max: u.scales.x.max});
            other.syncing = false;
          });
        }]
      }
    };
    if (time) opts.tzDate = utc;
    if (plot.sync) opts.cursor.sync = {key: plot.sync};
    return opts;
  }

  // null is a gap (a break in the line); false, no sample at this x of
  // the line, becomes undefined, which uPlot joins over.
  function columns(plot) {
    var out = [plot.x];
    plot.lines.forEach(function (line) {
      out.push(line.y.map(function (v) { return v === false ? undefined : v; }));
    });
    return out;
  }

  var charts = [];
  document.querySelectorAll('.plot[data-plot]').forEach(function (element) {
    var plot = data.plots[Number(element.getAttribute('data-plot'))];
    try {
      var u = new uPlot(options(plot, element), columns(plot), element);
      showRange(u, plot);
      u.ready = true;
      panWithShift(u, plot);
      if (plot.sync) (groups[plot.sync] = groups[plot.sync] || []).push(u);
      charts.push([u, element]);
      drawn++;
    } catch (e) {
      corvaltError('plot ' + plot.id + ': ' + e);
    }
  });

  window.addEventListener('resize', function () {
    charts.forEach(function (c) {
      c[0].setSize({width: Math.max(400, c[1].clientWidth), height: c[0].height});
    });
  });

  document.documentElement.setAttribute('data-plots-drawn', String(drawn));
  document.documentElement.setAttribute('data-report-ready', 'true');
})();
