/*
 * Holds the script injected into each page and frame, and builds the calls the host side uses to
 * reach it. The script tags every object element whose type starts with the program's prefix with
 * an id. It reports each one and its document's form fields through window.__quor.send, and
 * reports the fields again on input and change. The top window gathers where every tagged object
 * sits, across all frames, into one layout message per animation frame. Each builder wraps a
 * method of window.__quorEmbed in an expression that yields null where the script is not
 * installed.
 */
#include "EmbedScript.h"

#include "PageScript.h"

namespace {

// Ids are "<frame path>#<n>": the top document's objects have an empty frame
// path, so "#1" is the first object of the top page.
const char kEmbed[] = R"JS(
(function () {
  if (window.__quorEmbed || !window.__quor) return;
  var isTop = (window === window.top);
  var prefix = 'application/x-quorcorva-';
  var maxElements = 300;
  var counter = 0;
  var objects = {};

  function framePath() {
    var names = [];
    var w = window;
    try {
      while (w !== w.top) { names.unshift(w.name || ''); w = w.parent; }
    } catch (e) { return null; }
    return names.join('/');
  }
  function topEmbed() { try { return window.top.__quorEmbed; } catch (e) { return null; } }
  function paramsOf(el) {
    var out = {};
    var list = el.getElementsByTagName('param');
    for (var i = 0; i < list.length; ++i) {
      var name = list[i].getAttribute('name');
      if (name) out[name] = list[i].getAttribute('value') || '';
    }
    return out;
  }
  function fieldsOf(doc) {
    var out = {};
    var list = doc.querySelectorAll('input, select, textarea');
    for (var i = 0; i < list.length && i < maxElements; ++i) {
      var e = list[i];
      var name = e.name || e.id;
      if (!name || out.hasOwnProperty(name)) continue;
      var t = String(e.type || '').toLowerCase();
      if ((t === 'checkbox' || t === 'radio') && !e.checked) continue;
      out[name] = String(e.value === undefined || e.value === null ? '' : e.value);
    }
    return out;
  }
  function sendFields() {
    var path = framePath();
    if (path === null) return;
    window.__quor.send('embedFields', [path, JSON.stringify(fieldsOf(document))]);
  }
  function scan() {
    var path = framePath();
    if (path === null) return;
    var list = document.getElementsByTagName('object');
    for (var i = 0; i < list.length; ++i) {
      var el = list[i];
      var type = String(el.getAttribute('type') || '').toLowerCase();
      if (type.indexOf(prefix) !== 0 || el.__quorEmbedId) continue;
      var id = path + '#' + (++counter);
      el.__quorEmbedId = id;
      objects[id] = el;
      // An object the engine cannot show is laid out as its fallback content:
      // keep the box the page asked for.
      el.style.display = 'inline-block';
      if (el.getAttribute('width')) el.style.width = /^\d+$/.test(el.getAttribute('width')) ? el.getAttribute('width') + 'px' : el.getAttribute('width');
      if (el.getAttribute('height')) el.style.height = /^\d+$/.test(el.getAttribute('height')) ? el.getAttribute('height') + 'px' : el.getAttribute('height');
      window.__quor.send('embedAdded', [id, type.substr(prefix.length), JSON.stringify(paramsOf(el)),
                                        JSON.stringify(fieldsOf(document))]);
    }
    if (counter > 0) {
      document.addEventListener('input', sendFields, true);
      document.addEventListener('change', sendFields, true);
    }
    var t = topEmbed();
    if (t) t.schedule();
  }
  function lookup(id) {
    if (objects[id]) return objects[id];
    var frames = document.querySelectorAll('frame, iframe');
    for (var i = 0; i < frames.length; ++i) {
      try {
        var inner = frames[i].contentWindow.__quorEmbed;
        var found = inner ? inner.lookup(id) : null;
        if (found) return found;
      } catch (e) {}
    }
    return null;
  }
  // Rectangles in the top viewport's CSS pixels.
  function collect(win, dx, dy, clip, out) {
    var doc;
    try { doc = win.document; } catch (e) { return; }
    var own = win.__quorEmbed;
    if (own) {
      Object.keys(own.objects).forEach(function (id) {
        var el = own.objects[id];
        if (!el.isConnected) { delete own.objects[id]; return; }
        var r = el.getBoundingClientRect();
        var shown = r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden';
        out.push({ id: id, x: Math.round(r.left + dx), y: Math.round(r.top + dy),
                   w: Math.round(r.width), h: Math.round(r.height), shown: shown,
                   cx: clip.x, cy: clip.y, cw: clip.w, ch: clip.h });
      });
    }
    var frames = doc.querySelectorAll('frame, iframe');
    for (var i = 0; i < frames.length; ++i) {
      var fr = frames[i].getBoundingClientRect();
      var fx = fr.left + dx + frames[i].clientLeft, fy = fr.top + dy + frames[i].clientTop;
      var fw = frames[i].clientWidth, fh = frames[i].clientHeight;
      var x1 = Math.max(clip.x, fx), y1 = Math.max(clip.y, fy);
      var x2 = Math.min(clip.x + clip.w, fx + fw), y2 = Math.min(clip.y + clip.h, fy + fh);
      var inner = { x: x1, y: y1, w: Math.max(0, x2 - x1), h: Math.max(0, y2 - y1) };
      try { collect(frames[i].contentWindow, fx, fy, inner, out); } catch (e) {}
    }
  }
  var scheduled = false;
  var last = '';
  function report() {
    scheduled = false;
    var out = [];
    collect(window, 0, 0, { x: 0, y: 0, w: window.innerWidth, h: window.innerHeight }, out);
    var text = JSON.stringify(out);
    if (text === last) return;
    last = text;
    window.__quor.send('embedLayout', [text]);
  }
  function schedule() {
    if (!isTop) { var t = topEmbed(); if (t) t.schedule(); return; }
    if (scheduled) return;
    scheduled = true;
    window.requestAnimationFrame(report);
  }
  window.__quorEmbed = {
    objects: objects,
    lookup: lookup,
    schedule: schedule,
    raise: function (id, name, args) {
      var el = lookup(id);
      if (!el) return false;
      el.dispatchEvent(new CustomEvent(name, { detail: args }));
      var win = el.ownerDocument.defaultView;
      var fn = el.id ? win[el.id + '_' + name] : null;
      if (typeof fn === 'function') fn.apply(el, args);
      return true;
    },
    fillFields: function (id, values) {
      var el = lookup(id);
      if (!el) return 0;
      var wanted = {};
      Object.keys(values).forEach(function (k) { wanted[k.toUpperCase()] = values[k]; });
      var list = el.ownerDocument.querySelectorAll('input, select, textarea');
      var filled = 0;
      for (var i = 0; i < list.length && i < maxElements; ++i) {
        var e = list[i];
        var key = String(e.name || '').toUpperCase();
        if (!wanted.hasOwnProperty(key)) key = String(e.id || '').toUpperCase();
        if (!key || !wanted.hasOwnProperty(key)) continue;
        e.value = wanted[key];
        ++filled;
      }
      return filled;
    },
    // The page applet of that name (name or id, any case) that takes report
    // data: in the document, then its frames, then their frames.
    setAppletReport: function (name, args) {
      var want = String(name).toUpperCase();
      function find(doc) {
        var list = doc.querySelectorAll('[name], [id]');
        for (var i = 0; i < list.length; ++i) {
          var el = list[i];
          var n = String(el.getAttribute('name') || el.id || '').toUpperCase();
          if (n === want && typeof el.setReportData === 'function') return el;
        }
        return null;
      }
      function framesOf(doc) {
        var out = [];
        var list = doc.querySelectorAll('frame, iframe');
        for (var i = 0; i < list.length; ++i) {
          try { if (list[i].contentWindow.document) out.push(list[i].contentWindow.document); } catch (e) {}
        }
        return out;
      }
      var found = find(document);
      var level = framesOf(document);
      for (var depth = 0; !found && depth < 2; ++depth) {
        var next = [];
        for (var i = 0; !found && i < level.length; ++i) {
          found = find(level[i]);
          next = next.concat(framesOf(level[i]));
        }
        level = next;
      }
      if (!found) return false;
      found.setReportData.apply(found, args);
      return true;
    },
    click: function (id, name) {
      var el = lookup(id);
      var form = el ? el.ownerDocument.forms[0] : null;
      if (!form) return false;
      var want = String(name).toUpperCase();
      for (var i = 0; i < form.elements.length && i < maxElements; ++i) {
        if (String(form.elements[i].name || '').toUpperCase() === want) { form.elements[i].click(); return true; }
      }
      return false;
    }
  };
  window.addEventListener('scroll', schedule, true);
  window.addEventListener('resize', schedule);
  if (typeof ResizeObserver !== 'undefined')
    new ResizeObserver(schedule).observe(document.documentElement);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', scan);
  else scan();
  window.addEventListener('load', schedule);
})();
)JS";

// For example, call("click", A + "," + B) gives "window.__quorEmbed ?
// window.__quorEmbed.click(A,B) : null". A document where the script never ran therefore evaluates
// to null instead of throwing on a method of undefined. args is pasted as it is and must already
// be valid script text.
QString call(const char *function, const QString &args)
{
    return QStringLiteral("window.__quorEmbed ? window.__quorEmbed.") + QLatin1String(function) + u'(' +
           args + QStringLiteral(") : null");
}

} // namespace

namespace EmbedScript {

// The script returns at once if the window already has __quorEmbed or lacks the __quor hook, so
// injecting it twice is harmless. Ids number each window's objects from 1 after its frame path,
// which is the window names up to the top joined by '/'. The second object in frame "b" inside
// frame "a" is "a/b#2". When reaching a parent throws, the path is null and that window reports
// nothing. A bare-digit width such as "120" becomes "120px", while "50%" is kept as written.
QString source()
{
    // A frame's schedule forwards to the top window, which sets one requestAnimationFrame however
    // many requests arrive before it fires. The report walks frames recursively, offsetting by
    // each frame's position plus its border and narrowing the clip to the frame's part of the
    // parent clip. Disconnected objects are dropped from the map. The JSON is sent only when its
    // text differs from the previous one. Field snapshots take at most 300 elements, keep the
    // first per name or id, and skip unchecked checkboxes and radios.
    return QString::fromUtf8(kEmbed);
}

// The event first goes to the element as a CustomEvent with the argument array as detail. It then
// goes to window[<element id>_<event>] of the element's document if that is a function, called
// with the element as this. The call yields false when no object with that id is found in the
// document or its frames.
QString raiseEventCall(const QString &embedId, const QString &event, const QString &argumentsJson)
{
    return call("raise",
                PageScript::quoted(embedId) + u',' + PageScript::quoted(event) + u',' + argumentsJson);
}

// Keys match without case. Each of up to 300 form elements in the control's document is tried by
// name, then by id when its name is not a key. The call yields the number of elements set, or 0
// for an unknown id.
QString fillFieldsCall(const QString &embedId, const QString &valuesJson)
{
    return call("fillFields", PageScript::quoted(embedId) + u',' + valuesJson);
}

// The search covers the top document, its frames and their frames, and skips frames it cannot
// reach. It takes the first element whose name, or else id, equals appletName in any case and that
// has a setReportData function. The call yields false when there is none.
QString setAppletReportCall(const QString &appletName, const QString &argumentsJson)
{
    return call("setAppletReport", PageScript::quoted(appletName) + u',' + argumentsJson);
}

// Only the first form of the object's document is searched, over at most 300 elements, by name in
// any case. The call yields false when the id, the form or the name is missing.
QString clickElementCall(const QString &embedId, const QString &name)
{
    return call("click", PageScript::quoted(embedId) + u',' + PageScript::quoted(name));
}

} // namespace EmbedScript
