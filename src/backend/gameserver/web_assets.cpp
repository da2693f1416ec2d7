/*
 * Serves the style sheet and script from constants in the program, and the font, flags, pictures
 * and icon from disk. Get checks the shape of the requested path and builds a file name from it;
 * File then reads that file whole and keeps the outcome, found or not, in a map guarded by a
 * mutex. A file added or changed on disk after its first request is therefore not noticed by the
 * same WebAssets object. A path of no known shape gives nullopt, which leaves the answer to the
 * caller.
 */
#include "backend/gameserver/web_assets.h"

#include <fstream>
#include <sstream>

namespace backend {

namespace {

// The game's look: dark felt-blue panels, white ink, gold for points, a dim blue-grey for heads.
constexpr const char* kCss =
    R"css(@font-face{font-family:Game;src:url(/web/font.ttf) format("truetype");font-display:swap}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:#0b1f33;color:#f0f4f6;font-family:Game,"Nanum Gothic",sans-serif;font-size:16px;line-height:1.4}
a{color:inherit}
header{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:8px;padding:12px 16px;background:#12314f;border-bottom:3px solid #ffcc33}
h1{margin:0;font-size:24px;letter-spacing:1px;color:#ffcc33}
.langs a{margin-left:10px;color:#96aabe;text-decoration:none}
.langs a[aria-current]{color:#f0f4f6;font-weight:bold}
main{max-width:960px;margin:0 auto;padding:12px}
.tabs{display:flex;gap:6px;margin:8px 0}
.tabs a{flex:1;text-align:center;padding:10px 4px;border-radius:10px;background:#2a3d52;color:#96aabe;text-decoration:none;font-weight:bold}
.tabs a[aria-selected=true]{background:#1f6fb2;color:#f0f4f6}
html:not(.js) .tabs{display:none}
.board{margin:12px 0 24px}
.js .board[hidden]{display:none}
.board h2{font-size:18px;margin:8px 0 2px}
.js .board h2{display:none}
.dates{margin:0 0 8px;color:#96aabe;font-size:14px}
table{width:100%;border-collapse:separate;border-spacing:0 4px;table-layout:fixed}
th{color:#96aabe;font-weight:normal;font-size:13px;padding:2px 6px;text-align:center}
td{background:#173a5e;padding:8px 6px;text-align:center;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
td:first-child{border-radius:8px 0 0 8px}
td:last-child{border-radius:0 8px 8px 0}
.c-rank{width:52px;font-weight:bold}
.c-flag{width:44px}
.c-lv{width:56px}
.c-win,.c-avg{width:80px}
.c-pts{width:84px;color:#ffcc33;font-weight:bold}
th.c-pts{color:#96aabe}
.name,th.name{text-align:left}
.name a{text-decoration:none}
.name a:hover{text-decoration:underline}
img.flag{width:30px;height:20px;vertical-align:middle;border-radius:2px}
.top1 .c-rank{color:#ffcc33}
.empty{color:#96aabe;padding:16px 0}
.player{display:flex;gap:16px;align-items:center;margin:12px 0}
.player img.pic{width:96px;height:96px;border-radius:16px;background:#173a5e}
.player h2{margin:0;font-size:24px;overflow-wrap:anywhere}
.stats{display:grid;grid-template-columns:repeat(auto-fit,minmax(260px,1fr));gap:12px}
.card{background:#173a5e;border-radius:12px;padding:12px}
.card h3{margin:0 0 8px;color:#ffcc33}
dl{display:grid;grid-template-columns:1fr auto;gap:4px 12px;margin:0}
dt{color:#96aabe}
dd{margin:0;text-align:right}
.win{color:#7fd67f}
.loss{color:#e08a8a}
@media (max-width:600px){
  body{font-size:14px}
  main{padding:8px}
  .c-win,.c-lv{display:none}
  .c-rank{width:40px}
  .c-flag{width:38px}
  .c-avg{width:64px}
  .c-pts{width:60px}
  td{padding:8px 4px}
}
)css";

// Tabs without a reload: every board is in the page; the script shows the chosen one. Without the
// script all six stand one under the other.
constexpr const char* kJs = R"js((function () {
  var d = document, mode = "0", period = "0";
  d.documentElement.classList.add("js");
  function show() {
    d.querySelectorAll(".board").forEach(function (b) {
      b.hidden = !(b.dataset.mode === mode && b.dataset.period === period);
    });
    d.querySelectorAll("[data-tab-mode]").forEach(function (t) {
      t.setAttribute("aria-selected", String(t.dataset.tabMode === mode));
    });
    d.querySelectorAll("[data-tab-period]").forEach(function (t) {
      t.setAttribute("aria-selected", String(t.dataset.tabPeriod === period));
    });
  }
  d.addEventListener("click", function (e) {
    var t = e.target.closest("[data-tab-mode],[data-tab-period]");
    if (!t) return;
    e.preventDefault();
    if (t.dataset.tabMode !== undefined) mode = t.dataset.tabMode;
    else period = t.dataset.tabPeriod;
    history.replaceState(null, "", "#b-" + mode + "-" + period);
    show();
  });
  function fromAddress() {
    var h = /^#b-([01])-([012])$/.exec(location.hash);
    if (h) { mode = h[1]; period = h[2]; }
    show();
  }
  window.addEventListener("hashchange", fromAddress);
  fromAddress();
})();
)js";

// An empty string fails, so a name with no characters between prefix and extension is not accepted
// as valid.
bool AllOf(std::string_view s, bool (*ok)(char)) {
    if (s.empty()) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

Reply Asset(std::string body, const char* type) {
    return Reply{200, std::move(body), type};
}

}  // namespace

WebAssets::WebAssets(WebAssetPaths paths) : m_paths(std::move(paths)) {}

std::optional<std::string> WebAssets::File(const std::string& file) {
    // Held during the disk read too: requests arriving together for a new file read it once, while
    // the others wait and then find it in the map.
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(file);
    // Hands out a copy, so a reply can give its body away without touching the kept one.
    if (it != m_files.end()) return it->second;
    std::optional<std::string> body;
    // Binary mode keeps the image and font bytes as they are. When the file does not open, body
    // stays without a value, which is different from an empty file.
    if (std::ifstream in(file, std::ios::binary); in) {
        std::ostringstream s;
        s << in.rdbuf();
        body = s.str();
    }
    // Names are checked before they get here, so the map holds at most the flags and pictures there are.
    m_files.emplace(file, body);
    // emplace copied body into the map, so it still holds the content here.
    return body;
}

std::optional<Reply> WebAssets::Get(std::string_view path) {
    if (path == "/web/site.css") return Asset(kCss, "text/css; charset=utf-8");
    if (path == "/web/site.js") return Asset(kJs, "text/javascript; charset=utf-8");
    std::string file;
    // The type for every branch below but the font, which sets its own.
    const char* type = "image/png";
    if (path == "/web/font.ttf") {
        // When no font is configured this leaves the file name empty, which becomes a 404 further
        // down without a disk access.
        file = m_paths.fontFile;
        type = "font/ttf";
    } else if (path == "/favicon.ico") {
        // Browsers ask for it on every site; the game's white ball, as a PNG, which they all take.
        file = m_paths.artDir + "/image/ui/ball.png";
    } else if (path.rfind("/web/flags/", 0) == 0 && path.size() == 11 + 6 && path.substr(13) == ".png" &&
               AllOf(path.substr(11, 2), [](char c) { return c >= 'a' && c <= 'z'; })) {
        // The prefix is 11 characters long and two letters plus ".png" make 6 more, so
        // "/web/flags/kr.png" has 17 and its dot stands at 13. Only a to z gets through, so the
        // request cannot bring a slash or a dot into the file name.
        file = m_paths.artDir + "/image/flags/" + std::string(path.substr(11, 2)) + ".png";
    } else if (path.rfind("/web/pic/", 0) == 0 && path.size() > 9 + 4 && path.size() <= 9 + 2 + 4 &&
               path.substr(path.size() - 4) == ".png" &&
               AllOf(path.substr(9, path.size() - 13), [](char c) { return c >= '0' && c <= '9'; })) {
        // The prefix has 9 characters and ".png" 4, so the size less 13 is the number of digits,
        // one or two: "/web/pic/12.png" has 15 characters and leads to pic_12.png. Digits are used
        // as written, so "07" looks for pic_07.png and not pic_7.png.
        file =
            m_paths.artDir + "/image/character/pic_" + std::string(path.substr(9, path.size() - 13)) + ".png";
    } else {
        // Not a 404: nullopt says the path does not belong here, while a 404 says the name is
        // valid but has no file behind it.
        return std::nullopt;
    }
    auto body = file.empty() ? std::nullopt : File(file);
    if (!body) return Reply{404, "not found", "text/plain; charset=utf-8"};
    // Moves only the local copy that File returned; the map keeps its own for the next request.
    return Asset(std::move(*body), type);
}

}  // namespace backend
