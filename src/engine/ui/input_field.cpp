/*
 * Holds one line of UTF-8 text and edits it by code point. Update takes keys and typed text from
 * Input while the field is focused; both the typing and the setters pass characters through the
 * same filter, and each change then refreshes the display. Text still being composed never enters
 * the stored text: an SDL event watch keeps it aside, and LateUpdate redraws when it changes and
 * then places the caret. Focus starts with a press or a direct call and ends with Return,
 * deselection or disabling, which raises onEndEdit.
 */
#include "engine/ui/input_field.h"

#include <SDL.h>

#include "engine/core/time.h"
#include "engine/render/rich_text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Masked(InputField::ContentType t) {
    return t == InputField::ContentType::Password || t == InputField::ContentType::Pin;
}
// What the input method is composing (a Hangul syllable being built), shown at the caret until the
// method commits it as typed text. Input carries only committed text, so SDL's editing events are
// watched here.
std::string g_composition;
// The watch is added once and stays for the life of the program; adding it at every focus would
// run it several times per event.
bool g_watching = false;
// SDL ignores what an event watch returns, so the event goes on to the queue either way.
int WatchComposition(void*, SDL_Event* e) {
    if (e->type == SDL_TEXTEDITING) g_composition = e->edit.text;
    if (e->type == SDL_TEXTINPUT) g_composition.clear();
    return 1;
}

// Clears the composition whether turning on or off, because all fields share it and a half-built
// syllable must not show up in the next one. Without SDL video nothing else happens, and focus
// works all the same.
void SdlTextInput(bool on) {
    g_composition.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
        if (!g_watching) SDL_AddEventWatch(WatchComposition, nullptr);
        g_watching = true;
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}
}  // namespace

const std::string& InputField::composition() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return m_focused ? g_composition : none;
}

void InputField::Awake() {
    Selectable::Awake();
    RefreshDisplay();
}

// `before` is the text without the new character and `at` the index it would take, from 0 to the
// length of `before`.
bool InputField::Accepts(char32_t c, const std::u32string& before, int at) const {
    if (c < 0x20 || c == 0x7F) return false;  // control characters; one line only
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::IntegerNumber:
            if (c == '-') return at == 0 && before.find(U'-') == std::u32string::npos;
            // A digit may not go in front of the minus: with "-5" and the caret at 0, typing 3
            // would make "3-5".
            return IsDigit(c) && !(at == 0 && !before.empty() && before[0] == '-');
        case ContentType::DecimalNumber:
            if (c == '-') return at == 0 && before.find(U'-') == std::u32string::npos;
            if (c == '.') return before.find(U'.') == std::u32string::npos;
            return IsDigit(c) && !(at == 0 && !before.empty() && before[0] == '-');
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::EmailAddress: {
            if (IsDigit(c) || IsAsciiLetter(c)) return true;
            if (c == '@') return before.find(U'@') == std::u32string::npos;
            if (c == '.') {
                // Looks at both neighbours, since the caret may be in the middle: in "a.b" a dot
                // is refused at index 1 and at index 2.
                bool afterDot = at > 0 && before[at - 1] == '.';
                bool beforeDot = at < static_cast<int>(before.size()) && before[at] == '.';
                return !afterDot && !beforeDot;
            }
            return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
        }
    }
    return false;
}

// Each character is judged against those already kept, and refused ones do not count towards the
// limit. In an integer field "1-2a3" becomes "123", or "12" with a limit of 2.
void InputField::SetTextWithoutNotify(const std::string& t) {
    std::u32string in = Utf8::Decode(t), out;
    for (char32_t c : in) {
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        if (Accepts(c, out, static_cast<int>(out.size()))) out.push_back(c);
    }
    m_text = Utf8::Encode(out);
    // Shorter text could leave the caret past the end, and the editing code uses it as an index
    // unchecked.
    m_caret = std::min(m_caret, static_cast<int>(out.size()));
    RefreshDisplay();
}

void InputField::SetText(const std::string& t) {
    std::string before = m_text;
    SetTextWithoutNotify(t);
    // Compares the filtered result, so setting "12a" on an integer field that holds "12" raises
    // nothing.
    if (m_text != before) onValueChanged.Invoke(m_text);
}

void InputField::SetCaretPosition(int p) {
    m_caret = std::clamp(p, 0, static_cast<int>(Utf8::Length(m_text)));
    m_blinkStart = Time::unscaledTime();
}

// Grows `cur` as it goes, so each character sees the ones before it: "1.2.3" put into an empty
// decimal field gives "1.23". A refused character is skipped, while a full field ends the loop.
void InputField::Insert(const std::u32string& s) {
    std::u32string cur = Utf8::Decode(m_text);
    bool changed = false;
    for (char32_t c : s) {
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) break;
        if (!Accepts(c, cur, m_caret)) continue;
        cur.insert(cur.begin() + m_caret, c);
        ++m_caret;
        changed = true;
    }
    if (!changed) return;
    m_text = Utf8::Encode(cur);
    Changed(true);
}

// Call it after the text and the caret are both set, since listeners run from here and may read
// them. Restarting the blink keeps the caret visible while typing.
void InputField::Changed(bool notify) {
    m_blinkStart = Time::unscaledTime();
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::ProcessText(const std::string& utf8) {
    // A read-only field can still have focus and move its caret; only edits are refused.
    if (!m_focused || readOnly) return;
    Insert(Utf8::Decode(utf8));
}

void InputField::ProcessKey(KeyCode key) {
    if (!m_focused) return;
    std::u32string cur = Utf8::Decode(m_text);
    int n = static_cast<int>(cur.size());
    switch (key) {
        case KeyCode::LeftArrow:
            SetCaretPosition(m_caret - 1);
            break;
        case KeyCode::RightArrow:
            SetCaretPosition(m_caret + 1);
            break;
        case KeyCode::UpArrow:
            SetCaretPosition(0);
            break;
        case KeyCode::DownArrow:
            SetCaretPosition(n);
            break;
        case KeyCode::Backspace:
            if (readOnly || m_caret == 0) break;
            // The caret stands between characters, so the one to its left has index caret - 1:
            // "abc" with the caret at 2 becomes "ac" with the caret at 1.
            cur.erase(cur.begin() + m_caret - 1);
            --m_caret;
            m_text = Utf8::Encode(cur);
            Changed(true);
            break;
        case KeyCode::Delete:
            if (readOnly || m_caret >= n) break;
            cur.erase(cur.begin() + m_caret);
            m_text = Utf8::Encode(cur);
            Changed(true);
            break;
        case KeyCode::Return:
            DeactivateInputField();
            // The field is already unfocused here, so a deselect that follows does not raise
            // onEndEdit again. The check leaves the selection alone if a listener has just moved
            // it to another object.
            if (EventSystem* es = EventSystem::current();
                es && es->currentSelectedGameObject() == &gameObject())
                es->SetSelectedGameObject(nullptr);
            break;
        default:
            break;
    }
}

void InputField::ActivateInputField() {
    if (m_focused || !IsInteractable() || !isActiveAndEnabled()) return;
    m_focused = true;
    m_caret = static_cast<int>(Utf8::Length(m_text));
    m_blinkStart = Time::unscaledTime();
    SdlTextInput(true);
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared first, so that the refresh below drops the composition and a listener calling back
    // in returns at once.
    m_focused = false;
    SdlTextInput(false);
    RefreshDisplay();
    // PlaceCaret does nothing without focus, so the caret has to be hidden here.
    if (GameObject* c = m_caretObject.Get()) c->SetActive(false);
    onEndEdit.Invoke(m_text);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (!m_focused || !textComponent) return;
    // Put the caret nearest to the tap.
    RectTransform* rt = textComponent->rectTransform();
    if (!rt) return;
    Vector2 local = rt->ScreenToLocal(e.position);
    TextLayout l = textComponent->Layout();
    int best = static_cast<int>(l.chars.size());
    float bestDistance = 1e30f;
    // Runs one step past the last character to offer its right edge as a position. With left edges
    // 0, 10, 20 and a right edge of 30, a tap at 27 gives 3, the end. On a tie the left position
    // stays.
    for (size_t i = 0; i <= l.chars.size(); ++i) {
        float x = i < l.chars.size() ? l.chars[i].x0 : (l.chars.empty() ? 0 : l.chars.back().x1);
        if (std::abs(x - local.x) < bestDistance) {
            bestDistance = std::abs(x - local.x);
            best = static_cast<int>(i);
        }
    }
    SetCaretPosition(best);
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    // A field disabled while focused still stops text input and reports its end of edit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!m_focused) return;
    for (KeyCode k : {KeyCode::Backspace, KeyCode::Delete, KeyCode::LeftArrow, KeyCode::RightArrow,
                      KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::Return})
        if (Input::GetKeyDown(k)) ProcessKey(k);
    // Focus is tested again because Return in the loop above may have ended it; text from the same
    // frame is then dropped.
    if (m_focused && !Input::inputString().empty()) ProcessText(Input::inputString());
}

void InputField::RefreshDisplay() {
    const std::string& composing = composition();
    m_shownComposition = composing;
    if (textComponent) {
        // Typed markup has to appear as the characters it is made of.
        textComponent->richText = false;
        if (Masked(contentType)) {
            // One star per code point, so caret indexes fit the masked text too.
            textComponent->text = std::string(Utf8::Length(m_text), '*');
        } else if (!composing.empty()) {
            // substr counts bytes and the caret counts code points, hence the conversion. With
            // "ab", the caret at 1 and "x" being composed, "axb" is shown while the stored text
            // stays "ab".
            size_t at = Utf8::OffsetOf(m_text, static_cast<size_t>(m_caret));
            textComponent->text = m_text.substr(0, at) + composing + m_text.substr(at);
        } else {
            textComponent->text = m_text;
        }
    }
    if (placeholder) placeholder->gameObject().SetActive(m_text.empty() && composing.empty());
}

bool InputField::caretVisible() const {
    if (!m_focused) return false;
    if (caretBlinkRate <= 0) return true;
    float period = 1 / caretBlinkRate;
    // Visible for the first half of each period: at 0.5 blinks per second, one second on and one
    // second off.
    return std::fmod(Time::unscaledTime() - m_blinkStart, period) < period / 2;
}

void InputField::LateUpdate() {
    // A composition changes without any edit to the text, so it is compared with what was last
    // shown.
    if (m_focused && composition() != m_shownComposition) RefreshDisplay();
    PlaceCaret();
}

void InputField::PlaceCaret() {
    if (!textComponent || !m_focused) return;
    GameObject* caret = m_caretObject.Get();
    if (!caret) {
        caret = GameObject::Create("Caret", &textComponent->transform());
        auto* img = caret->AddComponent<Image>();
        // The caret lies over the text and would otherwise catch the taps meant for the field.
        img->raycastTarget = false;
        m_caretObject = caret;
    }
    auto* img = caret->GetComponent<Image>();
    auto* crt = caret->GetComponent<RectTransform>();
    RectTransform* trt = textComponent->rectTransform();
    if (!img || !crt || !trt) return;
    caret->SetActive(caretVisible());
    img->color = caretColor;
    TextLayout l = textComponent->Layout();
    Rect r = trt->rect();
    float x = r.x, top = r.yMax();
    // The caret stands after the composed text: at 1 with one composed character it is drawn at 2.
    // A masked field does not show the composition, so nothing is added.
    int at = m_caret + (Masked(contentType) ? 0 : static_cast<int>(Utf8::Length(m_shownComposition)));
    if (at < static_cast<int>(l.chars.size())) {
        x = l.chars[at].x0;
        top = l.lineTops.empty() ? top : l.lineTops[l.chars[at].line];
    } else if (!l.chars.empty()) {
        x = l.chars.back().x1;
        top = l.lineTops.empty() ? top : l.lineTops[l.chars.back().line];
    } else {
        // Empty field: where the first character would go.
        TextLayout probe = LayoutText(
            "|",
            {static_cast<float>(textComponent->fontSize), Color::white(), textComponent->alignment, false}, r,
            l.font);
        if (!probe.chars.empty()) x = probe.chars[0].x0;
        if (!probe.lineTops.empty()) top = probe.lineTops[0];
    }
    // Anchored to the centre of the text with the pivot at the caret's top, so the position is an
    // offset from that centre: x = 130 in a rectangle from 100 to 200 gives -20.
    crt->anchorMin = crt->anchorMax = {0.5f, 0.5f};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {caretWidth, l.lineHeight};
    crt->anchoredPosition = {x - r.center().x, top - r.center().y};
}

}  // namespace engine
