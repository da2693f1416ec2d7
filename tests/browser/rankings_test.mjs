// The web rankings in a real browser: a server seeded with made-up players (seed-demo) plus one whose
// name is markup, Debian's chromium driven by playwright-core.
// node rankings_test.mjs BILLIARDS_SERVER [SCREENSHOT_DIR]; exits 77 (skipped) only when the browser
// cannot start.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, existsSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const server = process.argv[2];
const shots = process.argv[3] || process.env.SCREENSHOT_DIR || "";
if (!server) {
  console.error("usage: node rankings_test.mjs BILLIARDS_SERVER [SCREENSHOT_DIR]");
  process.exit(2);
}

let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch (e) {
  console.error("browser tests: playwright-core is not installed (scripts/setup runs npm ci in tests/browser)");
  process.exit(1);
}
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
let browser;
try {
  browser = await chromium.launch({ executablePath: browserPath, args: ["--no-sandbox"] });
} catch (e) {
  console.log(`SKIP: the browser cannot start (${browserPath}): ${String(e.message).split("\n")[0]}`);
  process.exit(77);
}

const HOSTILE = `<script>"'&</b>`;  // 15 characters: within the nickname limit
const dir = mkdtempSync(join(tmpdir(), "billiards-web-"));
const db = `sqlite:${join(dir, "server.db")}`;
let proc, base, hostileUrl;

async function post(path, fields) {
  const r = await fetch(base + path, {
    method: "POST",
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams(fields).toString(),
  });
  return r.json();
}

before(async () => {
  // Sixty players: everyone, the markup name too, stands in the top hundred.
  const seed = spawnSync(server, ["--db", db, "seed-demo", "--players", "60", "--seed", "7"], { encoding: "utf8" });
  assert.equal(seed.status, 0, seed.stderr);
  const portFile = join(dir, "port");
  proc = spawn(server, ["--db", db, "--listen", "127.0.0.1:0", "--port-file", portFile, "--web-recheck-ms", "0",
                        "--public-url", "https://pages.example/",
                        "--log-level", "warn"], { stdio: ["ignore", "inherit", "inherit"] });
  for (let i = 0; i < 100 && !existsSync(portFile); ++i) await new Promise((r) => setTimeout(r, 50));
  base = `http://127.0.0.1:${readFileSync(portFile, "utf8").trim()}`;

  // A player whose name is markup, with one result so that it is on the boards.
  const who = await post("/signup", { stats: "100", region: "kr", device: "browser-test" });
  const me = { idx: who.idx, member_id: who.member_id };
  assert.equal((await post("/changeName", { ...me, nickname: HOSTILE })).result, 1);
  assert.ok((await post("/chip_update", { ...me, chip: "-1000" })).chip >= 0);
  const result = await post("/update_result", { ...me, mode: 0, chip: 0, win: 0, miss: 2, highrun: 3, bankshot: 0,
                                                exp: 0, score: 10, inning: 5 });
  assert.ok(!result.error, JSON.stringify(result));
  const all = await post("/getalldata", me);
  // The address the game copies: the public base setting, then the page's path.
  assert.match(all.user[0].page_url, /^https:\/\/pages\.example\/player\/[0-9a-f]{16}$/);
  hostileUrl = base + new URL(all.user[0].page_url).pathname;
});

after(async () => {
  await browser?.close();
  proc?.kill("SIGTERM");
  rmSync(dir, { recursive: true, force: true });
});

async function boards() {
  return (await (await fetch(base + "/rankings.json")).json()).boards;
}

// The rows of the board on show: rank, name, points.
async function shownRows(page) {
  return page.$$eval(".board:not([hidden]) tbody tr", (trs) =>
    trs.map((tr) => ({
      rank: Number(tr.querySelector(".c-rank").textContent),
      name: tr.querySelector(".name").textContent,
      points: Number(tr.querySelector(".c-pts").textContent),
    })));
}

test("the season board shows its first rows in rank order, as the JSON has them", async () => {
  const page = await browser.newPage();
  const res = await page.goto(base + "/rankings");
  assert.match(res.headers()["content-security-policy"], /script-src 'self'/);
  const rows = await shownRows(page);
  const season = (await boards()).find((b) => b.game === "threeball" && b.period === "season");
  assert.ok(rows.length >= 10);
  assert.equal(rows.length, season.rows.length);
  rows.forEach((r, i) => {
    assert.equal(r.rank, i + 1);
    if (i > 0) assert.ok(r.points <= rows[i - 1].points, `row ${i + 1} has more points than the one above`);
  });
  assert.deepEqual(rows.slice(0, 5).map((r) => r.name), season.rows.slice(0, 5).map((r) => r.name));
  assert.equal(await page.locator(".board:not([hidden]) tbody tr").first().locator("img.flag").count(), 1);
  // The game's font and the flags came through the page's security policy.
  assert.equal(await page.evaluate(async () => { await document.fonts.ready; return document.fonts.check("16px Game"); }),
               true, "the game's font did not load");
  assert.ok(await page.$eval(".board:not([hidden]) img.flag", (img) => img.complete && img.naturalWidth > 0));
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.screenshot({ path: join(shots, "rankings_desktop.png") });
  }
  await page.close();
});

test("the tabs switch the board without a reload", async () => {
  const page = await browser.newPage();
  await page.goto(base + "/rankings");
  await page.evaluate(() => { window.stillHere = true; });
  const all = await boards();
  const cases = [
    { tab: "[data-tab-mode='1']", id: "b-1-0", game: "fourball", period: "season" },
    { tab: "[data-tab-period='2']", id: "b-1-2", game: "fourball", period: "week" },
    { tab: "[data-tab-mode='0']", id: "b-0-2", game: "threeball", period: "week" },
    { tab: "[data-tab-period='1']", id: "b-0-1", game: "threeball", period: "month" },
  ];
  for (const c of cases) {
    await page.click(c.tab);
    const shown = await page.$$eval(".board:not([hidden])", (bs) => bs.map((b) => b.id));
    assert.deepEqual(shown, [c.id], c.tab);
    const want = all.find((b) => b.game === c.game && b.period === c.period);
    const rows = await shownRows(page);
    assert.deepEqual(rows.slice(0, 3).map((r) => r.name), want.rows.slice(0, 3).map((r) => r.name), c.id);
    assert.equal(await page.getAttribute(c.tab, "aria-selected"), "true");
    if (c.period !== "season") assert.match(await page.textContent(`#${c.id} .dates`), /\d{4}\.\d\d\.\d\d/);
  }
  assert.equal(await page.evaluate(() => window.stillHere), true, "the page was reloaded");
  // A board's address opens on that board.
  await page.goto(base + "/rankings#b-1-1");
  assert.deepEqual(await page.$$eval(".board:not([hidden])", (bs) => bs.map((b) => b.id)), ["b-1-1"]);
  await page.close();
});

test("a player link opens the player page", async () => {
  const page = await browser.newPage();
  await page.goto(base + "/rankings");
  const first = page.locator(".board:not([hidden]) tbody tr").first().locator(".name a");
  const name = await first.textContent();
  await first.click();
  await page.waitForURL(/\/player\/[0-9a-f]{16}$/);
  assert.equal(await page.textContent("h2.nick"), " " + name);
  assert.equal(await page.locator(".card").count(), 2);
  assert.ok((await page.locator("table.recent tbody tr").count()) >= 1);
  if (shots) {
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.screenshot({ path: join(shots, "player_desktop.png"), fullPage: true });
  }
  await page.close();
});

test("a name with markup and quotes shows as text", async () => {
  const page = await browser.newPage();
  const dialogs = [];
  page.on("dialog", (d) => { dialogs.push(d.message()); d.dismiss(); });
  for (const url of [base + "/rankings", hostileUrl]) {
    await page.goto(url);
    const names = await page.$$eval(".name, h2.nick", (els) => els.map((e) => e.textContent.trim()));
    assert.ok(names.includes(HOSTILE), `${url}: the name is not shown as typed`);
    assert.equal(await page.locator("body script, main b").count(), 0, `${url}: the name became markup`);
  }
  assert.equal(await page.title(), HOSTILE);
  assert.deepEqual(dialogs, []);
  const json = (await boards()).find((b) => b.game === "threeball" && b.period === "season");
  assert.ok(json.rows.some((r) => r.name === HOSTILE));
  await page.close();
});

test("a phone-sized screen has no horizontal scroll", async () => {
  const ctx = await browser.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true,
                                         hasTouch: true });
  const page = await ctx.newPage();
  for (const [url, shot] of [[base + "/rankings", "rankings_phone.png"], [base + "/rankings?lang=kr", ""],
                             [hostileUrl, "player_phone.png"]]) {
    await page.goto(url);
    const { scroll, client } = await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth,
      client: document.documentElement.clientWidth,
    }));
    assert.ok(scroll <= client, `${url}: ${scroll}px wide on a ${client}px screen`);
    if (shots && shot) await page.screenshot({ path: join(shots, shot) });
  }
  await ctx.close();
});

test("Korean pages, and the boards without the script", async () => {
  const page = await browser.newPage();
  await page.goto(base + "/rankings?lang=kr");
  assert.equal(await page.getAttribute("html", "lang"), "ko");
  assert.equal(await page.textContent("[data-tab-mode='0']"), "3구");
  assert.match(await page.getAttribute(".board:not([hidden]) .name a >> nth=0", "href"), /\?lang=kr$/);
  await page.close();
  const ctx = await browser.newContext({ javaScriptEnabled: false });
  const plain = await ctx.newPage();
  await plain.goto(base + "/rankings");
  assert.equal(await plain.locator(".board table:visible").count(), 6);
  await ctx.close();
});

test("unknown player ids and malformed ones get a 404", async () => {
  for (const id of ["0000000000000000", "../../etc/passwd", "ABCDEF0123456789", "1"]) {
    const r = await fetch(`${base}/player/${encodeURIComponent(id)}`);
    assert.equal(r.status, 404, id);
  }
});
