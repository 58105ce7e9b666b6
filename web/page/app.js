'use strict';
// The page of a monitoring folder: the current level and state, the day's chart, periods,
// events, notes and days, kept up to date through the server's live stream (/live). Texts come
// with the page in the browser's language; figures are shown as the files hold them.
(function () {
  const T = JSON.parse(document.getElementById('texts').textContent);
  const de = document.documentElement.lang === 'de';
  const token = new URLSearchParams(location.search).get('token');
  const $ = (id) => document.getElementById(id);

  function withToken(path) {
    return token ? path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token) : path;
  }
  function t(name, ...args) {
    let s = T[name] || name;
    args.forEach((a, i) => { s = s.split('%' + (i + 1)).join(a); });
    return s;
  }
  for (const el of document.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
  document.title = t('Title');
  for (const id of ['daysCsv', 'metricsLink', 'statusLink']) $(id).href = withToken($(id).getAttribute('href'));

  // Figures with one decimal in the page's language; counts as whole numbers.
  const WHOLE = new Set(['samples', 'frames', 'flags']);
  function num(v) {
    if (typeof v !== 'number') return v === null || v === undefined ? '' : String(v);
    const s = v.toFixed(1);
    return de ? s.replace('.', ',') : s;
  }
  const clock = (time) => (time ? time.slice(11, 19) : '');
  const hm = (time) => (time ? time.slice(11, 16) : '');
  const dateText = (d) => (de ? d.slice(8, 10) + '.' + d.slice(5, 7) + '.' + d.slice(0, 4) : d);
  // A time on the latest day by its clock time, another one with its date.
  function when(time) {
    if (!time) return '';
    return status && time.slice(0, 10) === status.time.slice(0, 10) ? clock(time) : dateText(time.slice(0, 10)) + ' ' + clock(time);
  }
  // Seconds since the local midnight of date of a time as written (the next midnight is 86400).
  function secondsOfDay(time, date) {
    const s = +time.slice(11, 13) * 3600 + +time.slice(14, 16) * 60 + +time.slice(17, 19)
      + (time[19] === '.' ? +time.slice(20, 23) / 1000 : 0);
    return time.slice(0, 10) > date ? s + 86400 : s;
  }
  function names(textName, columns) {
    const shown = t(textName).split(',');
    const map = {};
    columns.split(',').forEach((c, i) => { map[c] = shown[i] || c; });
    return map;
  }
  const PERIOD_NAMES = names('grdPeriods', 'start,end,samples,coverage,Leq,Lmax,Lmin,L5,L10,L50,L90,L95');
  const EVENT_NAMES = names('grdEvents', 'time,event,detail');
  const DAY_NAMES = names('grdDays', 'date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90');
  const EVENT_WORDS = names('EventNames', 'start,stop,lost,resumed,warning,warning-end,alarm,alarm-end,weighting');
  const TEXT_COLUMNS = new Set(['start', 'end', 'time', 'date', 'event', 'detail', 'weighting', 'response']);

  // The columns a glance needs come first; the others follow in the file's order.
  const FIRST = ['start', 'end', 'date', 'Lden', 'Leq', 'Lmax', 'L90', 'coverage'];
  function fillTable(table, rows, shownNames, format, decorate, allText) {
    table.textContent = '';
    if (!rows.length) return;
    const keys = Object.keys(rows[0]);
    const columns = FIRST.filter((c) => keys.includes(c)).concat(keys.filter((c) => !FIRST.includes(c)));
    const head = table.createTHead().insertRow();
    for (const c of columns) {
      const th = document.createElement('th');
      th.textContent = shownNames[c] || c;
      if (allText || TEXT_COLUMNS.has(c)) th.className = 'text';
      head.appendChild(th);
    }
    const body = table.createTBody();
    for (const r of rows) {
      const tr = body.insertRow();
      if (decorate) decorate(tr, r);
      for (const c of columns) {
        const td = tr.insertCell();
        td.dataset.col = c;
        td.textContent = format(c, r[c]);
        if (allText || TEXT_COLUMNS.has(c)) td.className = 'text';
      }
    }
  }
  const figure = (c, v) => (typeof v === 'number' && WHOLE.has(c) ? String(v) : num(v));

  let status = null;
  let statusAt = 0;
  let shownDay = null; // the day the chart and the tables show
  let following = true; // shown day is the latest, and moves on with it
  const chart = { envelope: null, periods: [] };

  function showStatus(s) {
    status = s;
    statusAt = performance.now();
    $('node').textContent = s.node;
    const level = $('level');
    if (s.sample) {
      level.textContent = num(s.sample.level);
      level.dataset.value = s.sample.level.toFixed(1);
      $('unit').textContent = 'dB(' + s.sample.weighting + ')';
      $('response').textContent = s.sample.response;
    } else {
      level.textContent = '--';
      level.dataset.value = '';
    }
    const st = s.state;
    let text;
    let look = 'lost';
    if (st.link === 'recording' && !st.stale) { text = t('Recording'); look = ''; }
    else if (st.link === 'recording') text = t('Stale', when(s.sample && s.sample.time));
    else if (st.link === 'lost') text = t('Lost', when(st.since));
    else if (st.link === 'paused') text = t('Paused', when(st.since), st.detail);
    else if (st.link === 'stopped') text = t('Stopped', when(st.since));
    else text = t('NoMonitor');
    const alert = $('alert');
    alert.hidden = !(st.alarm || st.warning);
    if (st.alarm) { alert.textContent = t('Alarm', when(st.alarm)); look = 'alarm'; }
    else if (st.warning) { alert.textContent = t('Warning', when(st.warning)); look = 'warning'; }
    $('state').textContent = text;
    $('state').dataset.link = st.link;
    $('now').className = 'card ' + look;
    const open = s.open;
    $('openRange').textContent = open ? hm(open.start) + '–' + hm(open.end) : '';
    $('openLeq').textContent = open ? num(open.Leq) + ' dB' : '--';
    $('openLmax').textContent = open ? num(open.Lmax) + ' dB' : '--';
    $('openL90').textContent = open ? num(open.L90) + ' dB' : '--';
    $('openCoverage').textContent = open ? num(open.coverage) + ' %' : '--';
    showAge();
    const select = $('day');
    const wanted = s.days.length ? s.days : [s.latest];
    if (select.options.length !== wanted.length || select.dataset.latest !== s.latest) {
      select.textContent = '';
      for (const d of wanted.slice().reverse()) {
        const o = document.createElement('option');
        o.value = d;
        o.textContent = dateText(d) + (d === s.latest ? ' (' + t('Latest') + ')' : '');
        select.appendChild(o);
      }
      select.dataset.latest = s.latest;
      if (shownDay) select.value = shownDay;
    }
  }

  function showAge() {
    if (!status || !status.sample) { $('age').textContent = ''; return; }
    const age = Math.max(0, status.age + (performance.now() - statusAt) / 1000);
    const ago = age < 120 ? Math.round(age) + ' s' : age < 7200 ? Math.round(age / 60) + ' min' : Math.round(age / 3600) + ' h';
    $('age').textContent = t('Age', when(status.sample.time), ago);
  }

  function drawChart() {
    const canvas = $('chart');
    const w = canvas.clientWidth;
    const h = canvas.clientHeight;
    if (!w || !h) return;
    const dpr = window.devicePixelRatio || 1;
    canvas.width = Math.round(w * dpr);
    canvas.height = Math.round(h * dpr);
    const g = canvas.getContext('2d');
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    g.clearRect(0, 0, w, h);
    const left = 30, right = 8, top = 8, bottom = 20;
    const pw = w - left - right, ph = h - top - bottom;
    const env = chart.envelope;
    const warn = status ? status.warn : null, alarm = status ? status.alarm : null;
    let lo = Infinity, hi = -Infinity;
    const take = (v) => { if (typeof v === 'number') { lo = Math.min(lo, v); hi = Math.max(hi, v); } };
    if (env) { env.min.forEach(take); env.max.forEach(take); }
    chart.periods.forEach((p) => take(p.Leq));
    take(warn); take(alarm);
    if (!isFinite(lo)) { lo = 30; hi = 90; }
    lo = Math.floor((lo - 3) / 10) * 10;
    hi = Math.max(Math.ceil((hi + 3) / 10) * 10, lo + 20);
    const x = (s) => left + (pw * s) / 86400;
    const y = (v) => top + (ph * (hi - v)) / (hi - lo);
    g.font = '11px system-ui, sans-serif';
    g.lineWidth = 1;
    g.strokeStyle = '#e3e6ea';
    g.fillStyle = '#5f6b7a';
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    for (let v = lo; v <= hi; v += hi - lo > 60 ? 20 : 10) {
      g.beginPath(); g.moveTo(left, Math.round(y(v)) + 0.5); g.lineTo(left + pw, Math.round(y(v)) + 0.5); g.stroke();
      g.fillText(String(v), left - 4, y(v));
    }
    g.textAlign = 'center';
    g.textBaseline = 'top';
    const every = pw < 420 ? 6 : pw < 800 ? 3 : 2;
    for (let hour = 0; hour <= 24; hour += every) {
      const px = Math.round(x(hour * 3600)) + 0.5;
      g.beginPath(); g.moveTo(px, top); g.lineTo(px, top + ph); g.stroke();
      g.fillText(String(hour).padStart(2, '0') + ':00', Math.min(Math.max(px, left + 14), left + pw - 14), top + ph + 4);
    }
    g.save();
    g.beginPath(); g.rect(left, top, pw, ph); g.clip();
    if (env) {
      const bw = Math.max(1, (pw * env.bin) / 86400);
      g.fillStyle = 'rgba(100, 116, 139, 0.6)';
      for (let i = 0; i < env.min.length; i++) {
        if (env.min[i] === null || env.max[i] === null) continue;
        const y0 = y(env.max[i]);
        g.fillRect(x(i * env.bin), y0, bw, Math.max(1, y(env.min[i]) - y0));
      }
    }
    g.strokeStyle = '#1d4ed8';
    g.lineWidth = 2;
    const periods = chart.periods.slice();
    const open = status && status.open;
    const openHere = open && shownDay && open.start.slice(0, 10) === shownDay;
    if (openHere) periods.push(open);
    for (const p of periods) {
      if (typeof p.Leq !== 'number') continue;
      g.setLineDash(p === open ? [4, 3] : []);
      g.beginPath();
      g.moveTo(x(secondsOfDay(p.start, shownDay)), y(p.Leq));
      g.lineTo(x(secondsOfDay(p.end, shownDay)), y(p.Leq));
      g.stroke();
    }
    g.lineWidth = 1.5;
    g.setLineDash([6, 4]);
    for (const [v, colour] of [[warn, '#d97706'], [alarm, '#dc2626']]) {
      if (typeof v !== 'number') continue;
      g.strokeStyle = colour;
      g.beginPath(); g.moveTo(left, y(v)); g.lineTo(left + pw, y(v)); g.stroke();
    }
    g.setLineDash([]);
    if (status && shownDay === status.time.slice(0, 10)) {
      g.strokeStyle = 'rgba(31, 41, 51, 0.5)';
      g.lineWidth = 1;
      const px = Math.round(x(secondsOfDay(status.time, shownDay))) + 0.5;
      g.beginPath(); g.moveTo(px, top); g.lineTo(px, top + ph); g.stroke();
    }
    g.restore();
    $('legend').textContent = env ? t('Legend', String(env.bin)) : '';
  }

  async function getJson(path) {
    const r = await fetch(withToken(path), { cache: 'no-store' });
    if (!r.ok) throw new Error(path + ': ' + r.status);
    return r.json();
  }

  async function loadDay(date) {
    const d = await getJson('api/day/' + date);
    if (date === shownDay) showDayData(d); // else another day was chosen meanwhile
  }

  function showDayData(d) {
    chart.envelope = d.envelope;
    chart.periods = d.periods;
    fillTable($('periods'), d.periods.slice().reverse(), PERIOD_NAMES,
      (c, v) => (c === 'start' || c === 'end' ? hm(v) : figure(c, v)),
      (tr, r) => { tr.dataset.start = r.start; });
    $('periodsEmpty').hidden = d.periods.length > 0;
    fillTable($('events'), d.events.slice().reverse(), EVENT_NAMES,
      (c, v) => (c === 'time' ? clock(v) : c === 'event' ? EVENT_WORDS[v] || v : v),
      (tr, r) => { tr.className = r.event.replace('-end', '') === 'resumed' ? '' : r.event.replace('-end', ''); tr.dataset.time = r.time; });
    $('eventsEmpty').hidden = d.events.length > 0;
    $('notesCard').hidden = d.notes === null;
    if (d.notes) {
      const rows = d.notes.rows.map((r) => Object.fromEntries(d.notes.columns.map((c, i) => [c, r[i]])));
      fillTable($('notes'), rows, {}, (c, v) => (/^\d{4}-\d\d-\d\dT\d\d:\d\d/.test(v) ? when(v) : v), null, true);
      $('notesEmpty').hidden = rows.length > 0;
    }
    drawChart();
  }

  async function loadDays() {
    showDays(await getJson('api/days'));
  }

  function showDays(rows) {
    fillTable($('days'), rows.slice().reverse(), DAY_NAMES, (c, v) => (c === 'date' ? dateText(v) : figure(c, v)),
      (tr, r) => { tr.dataset.date = r.date; });
    $('daysEmpty').hidden = rows.length > 0;
  }

  function showDay(date, byUser) {
    if (byUser) following = !status || date === status.latest;
    shownDay = date;
    $('day').value = date;
    chart.envelope = null;
    chart.periods = [];
    return loadDay(date).catch(() => {});
  }

  function step(by) {
    const select = $('day');
    const i = select.selectedIndex - by; // newest first
    if (i >= 0 && i < select.options.length) showDay(select.options[i].value, true);
  }
  $('prev').addEventListener('click', () => step(-1));
  $('next').addEventListener('click', () => step(1));
  $('day').addEventListener('change', (e) => showDay(e.target.value, true));

  // The state, the shown day (the latest one unless another was chosen) and the days at once.
  async function loadAll() {
    const [s, d, days] = await Promise.all([getJson('api/status'),
      getJson('api/day/' + (following || !shownDay ? 'latest' : shownDay)), getJson('api/days')]);
    shownDay = d.date;
    showStatus(s);
    $('day').value = shownDay;
    showDayData(d);
    showDays(days);
  }

  function onMessage(m) {
    if (m.status) {
      const before = status ? status.latest : null;
      showStatus(m.status);
      if (before && before !== m.status.latest && following) { showDay(m.status.latest, false); return; }
    }
    if (m.type === 'sample' && m.bins && chart.envelope && m.bins.date === shownDay && m.bins.bin === chart.envelope.bin) {
      m.bins.min.forEach((v, i) => { chart.envelope.min[m.bins.from + i] = v; });
      m.bins.max.forEach((v, i) => { chart.envelope.max[m.bins.from + i] = v; });
      chart.envelope.samples = m.bins.samples;
      drawChart();
    } else if (m.type === 'changed') {
      if ((m.periods || m.events) && shownDay === m.status.latest) loadDay(shownDay).catch(() => {});
      if (m.days) loadDays().catch(() => {});
    } else if (m.type === 'status') {
      drawChart();
    }
  }

  let retries = 0;
  function connect() {
    const url = new URL('live', location.href);
    url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    url.search = token ? '?token=' + encodeURIComponent(token) : '';
    const ws = new WebSocket(url);
    ws.onopen = () => {
      $('offline').hidden = true;
      if (retries > 0) loadAll().catch(() => {});
      retries = 0;
    };
    ws.onmessage = (e) => onMessage(JSON.parse(e.data));
    ws.onclose = () => {
      $('offline').hidden = false;
      retries += 1;
      setTimeout(connect, Math.min(10000, 1000 * retries));
    };
  }

  let resizeTimer = 0;
  window.addEventListener('resize', () => { clearTimeout(resizeTimer); resizeTimer = setTimeout(drawChart, 100); });
  setInterval(showAge, 1000);
  loadAll().catch(() => { $('offline').hidden = false; }).finally(connect);
})();
