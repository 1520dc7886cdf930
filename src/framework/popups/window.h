// The base of every popup and window: one open and close sequence with three hooks, streams that report each open
// and close, an input lock for the length of the sequence, and a wait for the window to go away.
#pragma once

#include <memory>

#include "platform/async/observable.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace OrvLib::UI {

/// `Open` and `Close` return cold streams: nothing is shown or hidden until they are subscribed. Their input lock
/// is taken at the call and released when the `OnOpen` or `OnClose` stream emits (or when the stream returned is
/// dropped unsubscribed). A hook stream that fails fails the sequence where it stands.
class Window : public yk::Component {
public:
    static void Describe(yk::Type<Window>& type) { type.Field("DeleteOnClose", &Window::DeleteOnClose); }

    /// Prepare now; on subscription: show, `OnOpen`, report, one unit.
    yk::Observable<yk::Unit> Open(bool inputProtect = true);
    /// `OnClose` now; on subscription: hide, report, delete when `DeleteOnClose`, one unit.
    yk::Observable<yk::Unit> Close(bool inputProtect = true);
    yk::Observable<yk::Unit> OnOpenAsObservable();
    yk::Observable<yk::Unit> OnCloseAsObservable();
    /// Completes once the window is destroyed or its object is off (its own flag), checked each frame, at once too.
    yk::Observable<yk::Unit> Wait();

    /// Delete the window's object at the end of `Close`.
    bool DeleteOnClose = false;

protected:
    /// Runs at the start of `Open`, while the window's object is still off.
    virtual yk::Observable<yk::Unit> Prepare();
    /// Runs once the object is on; windows fill in their texts here and end with the base's stream.
    virtual yk::Observable<yk::Unit> OnOpen();
    /// Runs at the start of `Close`, while the window still shows.
    virtual yk::Observable<yk::Unit> OnClose();

private:
    std::unique_ptr<yk::Subject<yk::Unit>> _onOpen;
    std::unique_ptr<yk::Subject<yk::Unit>> _onClose;
};

}  // namespace OrvLib::UI
