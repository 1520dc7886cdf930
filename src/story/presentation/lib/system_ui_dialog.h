// The library's one-button system dialog: a message, one button and what pressing it does.
#pragma once

#include <functional>
#include <string>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace story {

/// Shows a message with one button. Each opening replaces what the button does in code; what its template binds to
/// it (hiding the dialog) stays.
class SystemUiDialog1Button : public yk::Component {
public:
    static void Describe(yk::Type<SystemUiDialog1Button>& type);

    /// Writes the message and the caption, makes the callback the button's only listener and opens the dialog.
    void Open(std::string text, std::string buttonText1, std::function<void()> callbackOnClickButton1);
    /// Activates the dialog's object.
    void Open();
    /// Hides the dialog; its template binds this to the button.
    void Close();

    /// The button's click.
    yk::Event<>& OnClickButton1() { return _button1->onClick; }

private:
    yk::Ref<yk::ui::Text> titleText;
    yk::Ref<yk::ui::Text> button1Text;
    yk::Ref<yk::ui::Button> _button1;
};

}  // namespace story
