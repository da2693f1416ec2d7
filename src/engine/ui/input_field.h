// A one-line text field: tap to focus, type (SDL text input through Input), move the caret with the
// arrow keys, Backspace/Delete, Return to finish. The content type filters what may be typed.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        EmailAddress,
        Password,
        Pin
    };
    Text* textComponent = nullptr;   // shows the text (masked for passwords and pins)
    Graphic* placeholder = nullptr;  // shown while the field is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points, 0 = none
    bool readOnly = false;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretWidth = 2;
    float caretBlinkRate = 0.85f;  // blinks per second
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Sets the text (filtered and cut to the limit), raising onValueChanged when it changed.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return m_focused; }
    // The input method's text being composed, shown at the caret (empty when not focused).
    const std::string& composition() const;
    int caretPosition() const { return m_caret; }  // in code points
    void SetCaretPosition(int p);

    void ActivateInputField();
    void DeactivateInputField();

    // Typing, as Update takes it from Input; public so tools and tests can type without a keyboard.
    void ProcessText(const std::string& utf8);
    void ProcessKey(KeyCode key);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDeselect() override;

    // The caret's object (created on first focus), for tests and styling.
    GameObject* caretObject() const { return m_caretObject.Get(); }
    bool caretVisible() const;

private:
    bool Accepts(char32_t c, const std::u32string& before, int at) const;
    void Insert(const std::u32string& s);
    void Changed(bool notify);
    void RefreshDisplay();
    void PlaceCaret();
    std::string m_text;
    int m_caret = 0;
    bool m_focused = false;
    float m_blinkStart = 0;
    Ref<GameObject> m_caretObject;
    std::string m_shownComposition;
};

}  // namespace engine
