/*
 * Supplies the scripts the screen profile puts into pages, and turns text into a JavaScript string
 * literal for runJavaScript calls. The hook installs window.__quor in each window; the top window
 * opens one QWebChannel on first use, and frames route their messages through it. Posts to the
 * pseudo actions and clicks on command-prefixed links become formPosted and linkFollowed messages
 * instead of navigations, and writes to window.status become statusText. Each frame sends
 * frameComplete on load, and the top document sends frameShown for every loaded FRAME element,
 * with "" as the address when that page cannot be read.
 */
#include "PageScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Posted bodies are built as Chromium builds them for
// application/x-www-form-urlencoded: the form's entry list in tree order with
// the pressed button in its place, line breaks as CR LF, UTF-8, "+" for a
// space, and "%XX" for all but letters, digits and "*-._".
const char kHook[] = R"JS(
(function () {
  if (window.__quor) return;
  var isTop = (window === window.top);
  var pending = [];
  var bridge = null;

  function topQuor() {
    try { return window.top.__quor; } catch (e) { return null; }
  }
  var connecting = false;
  // The channel is opened on first use, so a screen that is only shown costs nothing.
  function connect() {
    if (connecting || typeof QWebChannel === 'undefined' || typeof qt === 'undefined') return;
    connecting = true;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.quorBridge;
      objects = channel.objects;
      pending.forEach(function (p) { bridge[p[0]].apply(bridge, p[1]); });
      pending = [];
      waiting.forEach(function (cb) { cb(objects); });
      waiting = [];
    });
  }
  // The channel's objects for the page's own script (the page bridge is
  // "Tolbri"); the one channel of the top document is shared.
  var objects = null;
  var waiting = [];
  function withObjects(cb) {
    if (!isTop) { var t = topQuor(); if (t) t.withObjects(cb); return; }
    if (objects) { cb(objects); return; }
    waiting.push(cb);
    connect();
  }
  function send(name, args) {
    if (!isTop) { var t = topQuor(); if (t) t.send(name, args); return; }
    if (bridge) { bridge[name].apply(bridge, args); return; }
    pending.push([name, args]);
    connect();
  }
  function crlf(s) { return String(s).replace(/\r\n|\r|\n/g, '\r\n'); }
  function encodeBody(form, submitter) {
    var marker = null;
    if (submitter && submitter.name && !submitter.disabled) {
      marker = document.createElement('input');
      marker.type = 'hidden';
      marker.name = submitter.name;
      marker.value = submitter.value;
      submitter.parentNode.insertBefore(marker, submitter);
    }
    var data;
    try { data = new FormData(form); } finally { if (marker) marker.remove(); }
    var params = new URLSearchParams();
    data.forEach(function (value, name) {
      params.append(crlf(name), typeof value === 'string' ? crlf(value) : value.name);
    });
    return params.toString();
  }
  function isPseudoAction(action, form) {
    if (String(form.method || '').toLowerCase() !== 'post') return false;
    var a = String(action).toLowerCase();
    return a.indexOf('action.quor') >= 0 || a.indexOf('quor.toolbar') >= 0;
  }
  // A toolbar post's command takes the first form of its target frame: it is
  // read here, as it is at the moment of the post.
  function shownForm(action, target) {
    if (String(action).toLowerCase().indexOf('action.quor') >= 0) return '';
    var t = isTop ? window.__quor : topQuor();
    return JSON.stringify(t ? t.readFirstForm(target || 'SESSION') : null);
  }
  function post(form, submitter) {
    var action = (submitter && submitter.hasAttribute('formaction')) ? submitter.formAction : form.action;
    var target = form.target || '';
    var shown = shownForm(action, target);
    send('formPosted', [action, target, window.name || '', encodeBody(form, submitter), shown]);
  }
  // Last in line, so the page's own checks may still refuse the submit.
  window.addEventListener('submit', function (ev) {
    if (ev.defaultPrevented) return;
    var form = ev.target;
    var action = (ev.submitter && ev.submitter.hasAttribute('formaction')) ? ev.submitter.formAction : form.action;
    if (!isPseudoAction(action, form)) return;
    ev.preventDefault();
    post(form, ev.submitter);
  }, false);
  // Links with a command prefix are no addresses the engine could follow:
  // their text goes to the workstation as written in the page.
  window.addEventListener('click', function (ev) {
    if (ev.defaultPrevented || !ev.target || !ev.target.closest) return;
    var link = ev.target.closest('a[href]');
    if (!link) return;
    var raw = link.getAttribute('href');
    if (!/^(QUOR|MENU|XACE|HELP|NETSCAPE):/i.test(raw)) return;
    ev.preventDefault();
    send('linkFollowed', [raw, link.target || '', window.name || '']);
  }, false);
  var nativeSubmit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    if (isPseudoAction(this.action, this)) { post(this, null); return; }
    return nativeSubmit.call(this);
  };
  try {
    Object.defineProperty(window, 'status', {
      configurable: true,
      get: function () { return ''; },
      set: function (v) { send('statusText', [String(v)]); }
    });
  } catch (e) {}

  function collectIncludes(doc, frameName) {
    var found = [];
    ['DIV', 'IFRAME'].forEach(function (tag) {
      var list = doc.getElementsByTagName(tag);
      for (var i = 0; i < list.length; ++i) {
        var key = list[i].getAttribute('quorkey');
        if (key === null || key.toUpperCase().indexOf('INCLUDE:') < 0) continue;
        var name = key.substr(8);
        list[i].setAttribute('quorkey', name);
        found.push([frameName, tag, name]);
      }
    });
    return found;
  }
  function docInfo(win) {
    var d = win.document;
    return { name: isTop && win === window ? '' : (win.name || ''), url: String(win.location.href),
             title: d.title || '', mime: d.contentType || '', hasDocument: !!d.documentElement };
  }
  // A frame is found by the name its element gives it, which the parent can
  // read whatever page the frame shows; by its window's own name only while
  // that page is ours to read.
  function frameElements(doc) {
    try { return Array.prototype.slice.call(doc.querySelectorAll('frame, iframe')); } catch (e) { return []; }
  }
  function frameName(el) {
    var name = el.getAttribute('name');
    if (name !== null) return name;
    try { return String(el.contentWindow.name || ''); } catch (e) { return ''; }
  }
  function childDocument(el) {
    try { return el.contentWindow.document; } catch (e) { return null; }
  }
  function frameList(doc) {
    var out = [];
    frameElements(doc).forEach(function (el) {
      out.push(frameName(el));
      var inner = childDocument(el);
      if (inner) out = out.concat(frameList(inner));
    });
    return out;
  }
  function findFrame(name, firstWhenMissing) {
    var want = String(name).toUpperCase();
    function walk(doc) {
      var list = frameElements(doc);
      for (var i = 0; i < list.length; ++i) {
        if (frameName(list[i]).toUpperCase() === want) return list[i].contentWindow;
        var inner = childDocument(list[i]);
        var found = inner ? walk(inner) : null;
        if (found) return found;
      }
      return null;
    }
    var f = walk(document);
    if (!f && firstWhenMissing) {
      var first = frameElements(document)[0];
      f = first ? first.contentWindow : null;
    }
    return f;
  }
  function readForm(form) {
    var out = [];
    for (var i = 0; i < form.elements.length; ++i) {
      var e = form.elements[i];
      var item = { type: String(e.type || '').toLowerCase(), name: String(e.name || ''),
                   checked: !!e.checked, quorUdd: '', text: '' };
      try { item.value = (e.value === undefined || e.value === null) ? null : String(e.value); }
      catch (x) { item.value = null; }
      try { if (e.QuorUdd) { item.quorUdd = String(e.QuorUdd); item.text = String(e.Text || ''); } } catch (x) {}
      out.push(item);
    }
    return out;
  }

  var quor = {
    send: send,
    withObjects: withObjects,
    frameLoaded: function (win) {
      var info = docInfo(win);
      info.includes = collectIncludes(win.document, info.name);
      return info;
    },
    topLoaded: function () {
      var info = quor.frameLoaded(window);
      info.frames = frameList(document);
      return info;
    },
    navigateFrame: function (name, url) {
      var f = findFrame(name, false);
      if (!f) return false;
      f.location.replace(url);
      return true;
    },
    firstForm: function (frameName) {
      if (document.forms.length > 0) return document.forms[0];
      var f = findFrame(frameName, false);
      try { if (f && f.document.forms.length > 0) return f.document.forms[0]; } catch (e) {}
      return null;
    },
    readFirstForm: function (frameName) {
      var form = quor.firstForm(frameName);
      return form ? readForm(form) : null;
    },
    populate: function (element, type, data, frame, fileUrl) {
      var doc = document;
      if (frame) {
        var f = findFrame(frame, true);
        try { doc = f.document; } catch (e) { return 0; }
      }
      type = String(type).trim();
      var want = String(element).toUpperCase();
      var byKey = (type.toUpperCase() === 'DIV' || type.toUpperCase() === 'IFRAME');
      var list = doc.getElementsByTagName(type);
      var filled = 0;
      for (var i = 0; i < list.length; ++i) {
        var e = list[i];
        if (e.tagName.toUpperCase() !== type.toUpperCase()) continue;
        var key = byKey ? e.getAttribute('quorkey') : (e.getAttribute('name') || e.id);
        if (key === null || String(key).toUpperCase() !== want) continue;
        if (type.toUpperCase() === 'IFRAME') e.contentWindow.location.replace(fileUrl);
        else e.innerHTML = data;
        ++filled;
      }
      return filled;
    },
    // The keyboard focus into the screen's form: kept where it is when it is
    // in a field already, else the first visible field that takes typing.
    focusField: function () {
      function isField(e) { return !!e && /^(INPUT|SELECT|TEXTAREA|BUTTON)$/.test(e.tagName); }
      var a = document.activeElement;
      try {
        while (a && (a.tagName === 'FRAME' || a.tagName === 'IFRAME')) a = a.contentDocument.activeElement;
      } catch (e) { a = null; }
      if (isField(a)) return true;
      var doc = document;
      var session = findFrame('SESSION', false);
      try { if (session) doc = session.document; } catch (e) {}
      var kinds = ['text', 'password', 'select-one', 'select-multiple', 'textarea', 'button', 'submit'];
      var list = doc.querySelectorAll('input, select, textarea, button');
      for (var i = 0; i < list.length; ++i) {
        var f = list[i];
        var t = String(f.type || '').toLowerCase();
        if (kinds.indexOf(t) < 0 || f.disabled || f.getClientRects().length === 0) continue;
        f.focus();
        return true;
      }
      return false;
    },
    home: function () {
      var form = quor.firstForm('SESSION');
      if (!form) return false;
      for (var i = 0; i < form.elements.length; ++i) {
        var t = String(form.elements[i].type || '').toLowerCase();
        if (t !== 'hidden' && t !== 'submit') { form.elements[i].focus(); return true; }
      }
      return false;
    }
  };
  window.__quor = quor;

  if (!isTop) {
    window.addEventListener('load', function () {
      var t = topQuor();
      if (t) t.send('frameComplete', [JSON.stringify(quor.frameLoaded(window))]);
    });
  } else {
    // Each frame of the top document says what it shows once it has loaded:
    // its name, and its address while the page is ours to read ("" for a page
    // of another origin).
    document.addEventListener('load', function (ev) {
      var el = ev.target;
      if (!el || el.tagName !== 'FRAME') return;
      var url = '';
      try { url = String(el.contentWindow.location.href); } catch (e) {}
      send('frameShown', [frameName(el), url]);
    }, true);
  }
})();
)JS";

} // namespace

namespace PageScript {

// Reads the resource on the first call only and serves the cached text afterwards. If the resource
// cannot be opened, the cached text stays empty for the rest of the run. The hook's connect then
// finds no QWebChannel, so its sends stay queued in pending and nothing reaches the bridge.
QString channelSource()
{
    // A function-local static, so the lambda runs once even if several threads make the first call
    // together.
    static const QString text = []() -> QString {
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        // This is the qwebchannel.js that the Qt WebChannel module builds into the resource
        // system, decoded as UTF-8.
        return channel.open(QIODevice::ReadOnly) ? QString::fromUtf8(channel.readAll()) : QString();
    }();
    // Every later call returns this same text without opening the resource again.
    return text;
}

// Returns the hook text, decoded anew on each call. The hook runs once per window, since a second
// injection finds window.__quor already set and returns. In a frame, send and withObjects hand off
// to the top window's __quor and do nothing when that window cannot be read. In the top window,
// calls queue in pending and callbacks in waiting, and both replay in order once the single
// channel connects. That connection starts on the first send or withObjects, only once, guarded by
// connecting.
QString hookSource()
{
    // A submit is taken over only when it is not yet prevented, the form's method is post, and the
    // action (or the submitter's formaction) contains action.quor or quor.toolbar in any case;
    // form.submit() goes the same way with no submitter. The body puts a temporary hidden copy of
    // a named, enabled submitter just before it, so FormData lists it in tree order, and removes
    // it even if FormData throws; a file field gives its file name. Fields a = "x y" and b =
    // "1\n2" give a=x+y&b=1%0D%0A2.
    return QString::fromUtf8(kHook);
}

// Produces a double-quoted literal with JSON escaping, so quotes, backslashes and control
// characters in text cannot end the string early in a script built around it. For example, He said
// "hi" comes back as "He said \"hi\"", quotes included.
QString quoted(const QString &text)
{
    // A QJsonDocument holds only an array or an object, so the string goes in as the single
    // element of an array. Compact output puts no spaces or newline around it.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte removes the [ and ] and keeps the quotes: ["a\"b"] becomes
    // "a\"b".
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace PageScript
