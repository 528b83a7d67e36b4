#include "output/html_assets.h"

namespace zeb {

// Light and dark as the reader's system prefers; on paper, the listing
// alone, in black on white, and no search box.
const std::string_view site_style_sheet = R"CSS(:root {
  color-scheme: light dark;
  --text: #1b1b1b; --back: #ffffff; --muted: #5f5f5f; --line: #d8d8d8; --panel: #f5f5f2;
  --link: #0b57a4; --keyword: #8b1a4b; --comment: #3f6f2a; --string: #9a4a00;
  --directive: #5b3fa0; --number: #8a8a8a; --target: #fff3b0;
}
@media (prefers-color-scheme: dark) {
  :root {
    --text: #e4e4e4; --back: #16181b; --muted: #a0a0a0; --line: #3a3d42; --panel: #1f2226;
    --link: #7cb7ff; --keyword: #ff8fb8; --comment: #8fcf72; --string: #ffb66b;
    --directive: #c4a8ff; --number: #7d7d7d; --target: #4a4220;
  }
}
* { box-sizing: border-box; }
body { margin: 0; color: var(--text); background: var(--back);
  font: 15px/1.45 system-ui, -apple-system, "Segoe UI", sans-serif; }
a { color: var(--link); text-decoration: none; }
a:hover { text-decoration: underline; }
header { display: flex; flex-wrap: wrap; align-items: center; gap: .5em 1.5em;
  padding: .5em 1em; border-bottom: 1px solid var(--line); background: var(--panel);
  position: sticky; top: 0; z-index: 2; }
header nav { font-weight: 600; }
main { padding: 0 1em 2em; }
h1 { font-size: 1.5em; margin: .6em 0 .2em; word-break: break-all; }
h2 { font-size: 1.2em; margin: 1.4em 0 .4em; border-bottom: 1px solid var(--line); }
h3 { font-size: 1em; margin: .8em 0 .2em; }
.info { color: var(--muted); margin: 0 0 1em; }
.search { position: relative; margin: 0; }
.search input { width: 22em; max-width: 70vw; font: inherit; padding: .2em .5em;
  color: var(--text); background: var(--back); border: 1px solid var(--line); border-radius: 4px; }
.hits { position: absolute; left: 0; top: 100%; margin: 2px 0 0; padding: 0; list-style: none;
  min-width: 22em; max-height: 70vh; overflow: auto; background: var(--back);
  border: 1px solid var(--line); border-radius: 4px; box-shadow: 0 4px 12px rgba(0,0,0,.2); }
.hits:empty { display: none; }
.hits li a { display: block; padding: .15em .6em; }
.hits li small { color: var(--muted); margin-left: .6em; }
.hits li.first a { background: var(--panel); }
ul.tree, ul.tree ul { list-style: none; padding-left: 1.2em; margin: 0; }
ul.tree { padding-left: 0; }
.dir { font-weight: 600; }
h2[id] { scroll-margin-top: 3em; }
.toc ul { list-style: none; margin: 0; padding: 0; }
.toc li { display: flex; gap: .5em; align-items: baseline; }
.toc li code { overflow: hidden; white-space: nowrap; text-overflow: ellipsis;
  flex: 0 1 auto; min-width: 0; }
.toc li .pg { margin-left: auto; padding-left: 1em; }
.pg { color: var(--muted); font-variant-numeric: tabular-nums; white-space: nowrap; }
code, pre { font-family: ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; font-size: 13.5px; }
dl.map dt { margin-top: .5em; font-weight: 600; }
dl.map dd { margin-left: 2em; }
dl.map dd b, .def b { font-weight: 600; color: var(--muted); }
.file { display: flex; align-items: flex-start; gap: 1em; }
pre.code { flex: 1; min-width: 0; margin: 0; padding: .5em 0 .5em 7ch; overflow-x: auto;
  tab-size: 8; -moz-tab-size: 8; line-height: 1.4; }
pre.code > a[id] { position: absolute; margin-left: -7ch; width: 6ch; text-align: right;
  color: var(--number); user-select: none; scroll-margin-top: 5em; }
pre.code > a[id]:target { background: var(--target); color: var(--text); }
pre.code b { color: var(--keyword); font-weight: 600; }
pre.code i { color: var(--comment); font-style: italic; }
pre.code q { color: var(--string); quotes: none; }
pre.code q::before, pre.code q::after { content: none; }
pre.code .p { color: var(--directive); }
a.df { font-weight: 700; }
aside.defs { width: 22em; flex: none; position: sticky; top: 3em; max-height: calc(100vh - 4em);
  overflow: auto; padding: 0 .8em .8em; background: var(--panel); border: 1px solid var(--line);
  border-radius: 4px; font-size: 14px; }
aside.defs h2 { margin-top: .6em; }
.def { margin-bottom: .8em; scroll-margin-top: 1em; }
.def:target { outline: 2px solid var(--link); outline-offset: 2px; }
.def p { margin: .1em 0; }
.note { color: var(--muted); font-style: italic; }
@media (max-width: 60em) {
  .file { display: block; }
  aside.defs { width: auto; position: static; max-height: none; margin-top: 1em; }
}
@media print {
  :root { --text: #000; --back: #fff; --link: #000; --keyword: #000; --comment: #333;
    --string: #000; --directive: #000; --number: #555; --panel: #fff; }
  header { display: none; }
  body { font-size: 10pt; }
  .file { display: block; }
  pre.code { overflow: visible; white-space: pre-wrap; }
  aside.defs { width: auto; position: static; max-height: none; border: none; }
}
)CSS";

// The search box of every page: the index of names is loaded the first time
// it is wanted, as a script (a page opened from file:// may not fetch).
const std::string_view site_search_script = R"JS("use strict";
(function () {
  var root = document.body.getAttribute("data-root") || "";
  var form = document.getElementById("search");
  if (!form) return;
  var box = form.querySelector("input");
  var hits = document.createElement("ul");
  hits.className = "hits";
  form.appendChild(hits);
  var names = null, lower = null, waiting = false;
  var most = 50;

  window.zebSearchIndex = function (entries) {
    names = entries;
    lower = entries.map(function (e) { return e[0].toLowerCase(); });
    show();
  };
  function load() {
    if (names || waiting) return;
    waiting = true;
    var script = document.createElement("script");
    script.src = root + "search-index.js";
    document.head.appendChild(script);
  }
  // Names that begin with what was typed first, then those that hold it;
  // each group in the order of the index.
  function find(query) {
    var q = query.toLowerCase(), first = [], rest = [];
    for (var i = 0; i < lower.length && first.length < most; i++) {
      var at = lower[i].indexOf(q);
      if (at === 0) first.push(i);
      else if (at > 0 && rest.length < most) rest.push(i);
    }
    return first.concat(rest).slice(0, most);
  }
  function show() {
    hits.textContent = "";
    var query = box.value.trim();
    if (!names || query === "") return;
    find(query).forEach(function (i, n) {
      var e = names[i];
      var li = document.createElement("li");
      if (n === 0) li.className = "first";
      var a = document.createElement("a");
      a.href = root + e[1];
      a.textContent = e[0];
      li.appendChild(a);
      if (e[2]) {
        var where = document.createElement("small");
        where.textContent = e[2];
        a.appendChild(where);
      }
      hits.appendChild(li);
    });
  }
  form.hidden = false;
  box.addEventListener("focus", load);
  box.addEventListener("input", function () { load(); show(); });
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var first = hits.querySelector("a");
    if (first) window.location.href = first.href;
  });
  document.addEventListener("keydown", function (event) {
    if (event.key === "/" && document.activeElement !== box) {
      event.preventDefault();
      box.focus();
    } else if (event.key === "Escape" && document.activeElement === box) {
      box.value = "";
      show();
      box.blur();
    }
  });
})();
)JS";

}  // namespace zeb
