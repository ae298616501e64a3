/*
 * Keeps the single tool bar as an ordered list of pointers to buttons that are stored apart from
 * it, so leaving the bar does not destroy a button. Plug-ins make a button, set its procedure and
 * help text, and place it beside a neighbour; pressing it runs that procedure. Handles are checked
 * first, and a wrong one raises a host error.
 */
#include "viewer/tables/ToolBar.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Core.h"

#include <algorithm>
#include <deque>

struct AVToolBarRec {
    std::vector<AVToolButton> buttons;
    // Checked when a plug-in adds a button; the viewer's own buttons are placed without regard to
    // it.
    std::size_t capacity;
};

namespace {

const std::size_t defaultCapacity = 64;

const char* const defaultButtons[] = {"Open", "Save", "Print", endToolsGroupName, "Hand", "Zoom"};

AVToolBarRec& bar()
{
    static AVToolBarRec toolBar{{}, defaultCapacity};
    return toolBar;
}

// Buttons live as long as the viewer, on the bar or off it.
AVToolButton makeButton(ASAtom name, HostBitmap icon)
{
    // A deque, since growing at the back leaves earlier buttons where they are and handles already
    // given out stay valid.
    static std::deque<AVToolButtonRec> buttons;
    buttons.push_back({name, icon, nullptr, nullptr, {}});
    return &buttons.back();
}

void checkBar(AVToolBar toolBar)
{
    if (toolBar != &bar())
        raiseHostError("Unknown tool bar");
}

void checkButton(AVToolButton button)
{
    if (button == nullptr)
        raiseHostError("No tool button");
}

}  // namespace

void resetToolBar(const std::vector<std::string>& buttonNames)
{
    bar().buttons.clear();
    // Lifts an earlier limitToolBar, so a limit has to be set after the reset.
    bar().capacity = defaultCapacity;
    for (const std::string& name : buttonNames)
        bar().buttons.push_back(makeButton(viewerCoreTable()->ASAtomFromString(name.c_str()), nullptr));
}

void resetToolBarToDefault() { resetToolBar({std::begin(defaultButtons), std::end(defaultButtons)}); }

// Buttons already on the bar stay, even when they are more than the new limit.
void limitToolBar(std::size_t buttons) { bar().capacity = buttons; }

AVToolBar viewerToolBar() { return &bar(); }

const std::vector<AVToolButton>& toolBarButtons() { return bar().buttons; }

AVToolButton findToolButton(const char* name)
{
    for (AVToolButton button : bar().buttons) {
        // Compares the text, where toolBarGetButtonByName compares atoms.
        if (std::string(atomText(button->name)) == name)
            return button;
    }
    return nullptr;
}

void pressToolButton(AVToolButton button)
{
    checkButton(button);
    if (button->execute != nullptr)
        callbackProcedure<AVExecuteProc>(button->execute)(button->executeData);
}

AVToolBar HOSTCALL appGetToolBar() { return &bar(); }

AVToolButton HOSTCALL toolBarGetButtonByName(AVToolBar toolBar, ASAtom name)
{
    checkBar(toolBar);
    for (AVToolButton button : bar().buttons) {
        if (button->name == name)
            return button;
    }
    return nullptr;
}

AVToolButton HOSTCALL toolButtonNew(ASAtom name, HostBitmap icon, ASBool, ASBool)
{
    AVToolButton button = nullptr;
    atBoundary([&] { button = makeButton(name, icon); });
    return button;
}

// Before or after the neighbour; at the end when the neighbour is not on the bar.
void HOSTCALL toolBarAddButton(AVToolBar toolBar, AVToolButton button, ASBool before, AVToolButton neighbour)
{
    checkBar(toolBar);
    checkButton(button);
    // Counted before the button gives up its old place, so a full bar also refuses to move one of
    // its own.
    if (bar().buttons.size() >= bar().capacity)
        raiseHostError("The tool bar is full");
    atBoundary([&] {
        std::vector<AVToolButton>& buttons = bar().buttons;
        // Taking the button off first keeps it from standing on the bar twice, and must precede
        // the search because erasing invalidates iterators. With Open, Save, Print, adding Save
        // after Print leaves Open, Print, then puts Save at the end.
        buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
        auto place = std::find(buttons.begin(), buttons.end(), neighbour);
        if (place != buttons.end() && !before)
            ++place;
        buttons.insert(place, button);
    });
}

void HOSTCALL toolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData)
{
    checkButton(button);
    button->execute = proc;
    button->executeData = clientData;
}

void HOSTCALL toolButtonSetHelpText(AVToolButton button, const char* text)
{
    checkButton(button);
    atBoundary([&] { button->helpText = text != nullptr ? text : ""; });
}

void HOSTCALL toolButtonRemove(AVToolButton button)
{
    checkButton(button);
    std::vector<AVToolButton>& buttons = bar().buttons;
    // Does nothing when the button is not on the bar; the handle stays valid and can be added
    // again.
    buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
}
