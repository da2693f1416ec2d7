// Pictures of the title screen through the real renderer, played against the game's own back end:
// the title during the start-up checks, the chooser, the e-mail dialog, the code keypad half typed, the
// first nickname, and the chooser with the account panel as the settings open it.
// Each picture is checked for being drawn (not one flat colour).
//   title_shots OUT_DIR [--lang en|kr] [--width W --height H]
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/prefs.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_host.h"
#include "game/localization/popup_email.h"
#include "game/server/title.h"
#include "login_fixture.h"

using namespace engine;

namespace {

// Share of pixels that differ clearly from the picture's corner.
double InkShare(const std::string& file) {
    Bitmap shot;
    std::string error;
    if (!LoadPng(file, shot, &error)) return 0;
    const Color corner = shot.GetPixel(2, 2);
    long ink = 0, all = 0;
    for (int y = 0; y < shot.height; y += 2)
        for (int x = 0; x < shot.width; x += 2) {
            const Color p = shot.GetPixel(x, y);
            ++all;
            ink += std::fabs(p.r - corner.r) + std::fabs(p.g - corner.g) + std::fabs(p.b - corner.b) > 0.15f;
        }
    return all ? static_cast<double>(ink) / all : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: title_shots OUT_DIR [--lang en|kr] [--width W --height H]\n");
        return 2;
    }
    const std::string out = argv[1];
    std::string lang = "en";
    int width = 1600, height = 720;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--lang")
            lang = v;
        else if (a == "--width")
            width = std::atoi(v.c_str());
        else if (a == "--height")
            height = std::atoi(v.c_str());
    }
    LoginWorld w;
    Prefs::SetInt("language", lang == "kr" ? 1 : 0);
    if (!w.StartBackend({})) {
        std::fprintf(stderr, "title_shots: the local back end did not start\n");
        return 1;
    }
    std::string error;
    auto host = RenderHost::Create(w.app, RenderHostOptions::Offscreen(width, height), &error);
    if (!host) {
        std::fprintf(stderr, "title_shots: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    auto shoot = [&](const std::string& name) {
        w.RunFrames(2);
        const std::string file = out + "/" + name + "_" + lang + ".png";
        if (!host->SaveScreenshot(file, &error)) {
            std::fprintf(stderr, "title_shots: %s\n", error.c_str());
            ++failures;
            return;
        }
        const double share = InkShare(file);
        std::printf("title_shots: wrote %s (%.1f%% drawn)\n", file.c_str(), share * 100);
        if (share < 0.05) {
            std::fprintf(stderr, "title_shots: FAILED: %s is almost empty\n", file.c_str());
            ++failures;
        }
    };
    auto step = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "title_shots: FAILED: %s\n", what);
            ++failures;
        }
        return ok;
    };

    w.LoadMenu();
    // The title while the checks run: the bar on its way, the status line saying what is checked.
    step(w.RunUntil([] { return Title::Instance && Title::Instance->Value() >= 19; }),
         "the checks did not start");
    shoot("title");
    if (!step(w.Settled() && w.Visible("LoginPanel"), "no chooser")) return 1;
    w.RunFrames(20);
    shoot("chooser");
    step(w.Press("LOGIN_EMAIL") && w.Press("New"), "no e-mail dialog");
    step(w.RunUntil([&] { return w.Visible("Popup_Email"); }), "no e-mail dialog");
    w.mgr()->m_pEmail->m_input->SetText("player@carom.kr");
    shoot("email");
    step(w.Press("Send") && w.RunUntil([&] { return w.Visible("Popup_Code"); }), "no keypad");
    const std::string code = w.LastCode();
    for (char c : code.substr(0, 4)) w.Press("Key " + std::string(1, c));
    shoot("keypad");
    w.TypeCode(code.substr(4));
    step(w.RunUntil([&] { return w.Visible("NamePanel"); }), "no nickname panel");
    w.CloseNotice();
    shoot("nickname");
    // Signed in, the settings open the chooser again with the account panel.
    w.mgr()->m_inputName->SetText("Sandbear");
    step(w.Press("Ok") && w.RunUntil([&] { return w.mgr()->stage() == LoginMgr::Stage::Menu; }), "no menu");
    w.CloseNotice();
    w.mgr()->ShowSelect();
    shoot("account");
    return failures == 0 ? 0 : 1;
}
