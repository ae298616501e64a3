#include "viewer/dialogs/DialogManager.h"

#include "viewer/dialogs/DialogUser.h"
#include "viewer/dialogs/PlugInReference.h"
#include "viewer/dialogs/TemplateLookup.h"
#include "viewer/dialogs/ViewerWindows.h"
#include "viewer/errors/HostErrors.h"

#include <algorithm>
#include <cstdio>

namespace {

// A new item shows numbers in points until the plug-in asks for plain ones.
const ASInt32 pointUnits = 1;

std::vector<ADMDialogRec*>& liveDialogs()
{
    static std::vector<ADMDialogRec*> dialogs;
    return dialogs;
}

std::vector<const ADMDialogRec*>& onScreen()
{
    static std::vector<const ADMDialogRec*> dialogs;
    return dialogs;
}

// References that the plug-in hands back are checked, so that a stale one
// (a window already destroyed) does nothing.
ADMDialogRec* live(ADMDialogRef dialog)
{
    std::vector<ADMDialogRec*>& dialogs = liveDialogs();
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end() ? dialog : nullptr;
}

// An item is looked for among the items of the live dialogs, never read
// through: the one handed back may belong to a dialog already destroyed.
ADMItemRec* liveItem(ADMItemRef item)
{
    for (ADMDialogRec* dialog : liveDialogs()) {
        for (const std::unique_ptr<ADMItemRec>& owned : dialog->items) {
            if (owned.get() == item)
                return item;
        }
    }
    return nullptr;
}

bool isOnScreen(const ADMDialogRec* dialog)
{
    return std::find(onScreen().begin(), onScreen().end(), dialog) != onScreen().end();
}

// Takes the dialog off the screen, telling the user, and out of the live ones.
void forget(ADMDialogRec* dialog)
{
    if (isOnScreen(dialog)) {
        onScreen().erase(std::find(onScreen().begin(), onScreen().end(), dialog));
        dialogUser().dialogClosed(*dialog);
    }
    std::vector<ADMDialogRec*>& dialogs = liveDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

// Owns a dialog from building to destroying; it is live, and the plug-in's
// references to it are honoured, only as long as this holds it.
class DialogOwner {
public:
    explicit DialogOwner(std::unique_ptr<ADMDialogRec> built) : dialog(std::move(built))
    {
        if (dialog != nullptr)
            liveDialogs().push_back(dialog.get());
    }
    ~DialogOwner()
    {
        if (dialog != nullptr)
            forget(dialog.get());
    }
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

    ADMDialogRec* get() const { return dialog.get(); }

    void show()
    {
        onScreen().push_back(dialog.get());
        dialogUser().dialogShown(*dialog);
    }

    // A modeless dialog outlives the call that made it; Destroy ends it.
    ADMDialogRec* release() { return dialog.release(); }

private:
    std::unique_ptr<ADMDialogRec> dialog;
};

// Plug-in code runs inside runInFrame, so that a host error raised there stops
// before it could jump over the dialog manager's objects; the caller raises it
// again once they are gone.
struct InitCall {
    ADMDialogInitProc init;
    ADMDialogRef dialog;
    ASInt32 result;
};

void runInit(void* data)
{
    auto* call = static_cast<InitCall*>(data);
    call->result = call->init(call->dialog);
}

struct NotifyCall {
    ADMItemNotifyProc notify;
    ADMItemRef item;
    ADMNotifierRef notifier;
};

void runNotify(void* data)
{
    auto* call = static_cast<NotifyCall*>(data);
    call->notify(call->item, call->notifier);
}

std::unique_ptr<ADMDialogRec> buildDialog(ADMPluginRef plugin, const char* name, ASInt32 templateId, bool modal)
{
    size_t size = 0;
    const unsigned char* bytes = findDialogTemplate(resourceAccessOf(plugin), templateId, &size);
    auto dialog = std::make_unique<ADMDialogRec>();
    if (bytes == nullptr || !parseDialogTemplate(bytes, size, dialog->shape))
        return nullptr;
    dialog->name = name != nullptr ? name : "";
    dialog->templateId = templateId;
    dialog->title = dialog->shape.title;
    dialog->modal = modal;
    dialog->owner = dialogAppWindow();
    dialog->defaultItem = noItem;
    dialog->cancelItem = noItem;
    dialog->ended = false;
    dialog->endedBy = noItem;
    for (const TemplateItem& shape : dialog->shape.items) {
        dialog->items.push_back(std::make_unique<ADMItemRec>(
            ADMItemRec{dialog.get(), shape, shape.text, false, pointUnits, nullptr}));
        if (dialog->defaultItem == noItem && isDefaultPushButton(shape))
            dialog->defaultItem = shape.id;
    }
    return dialog;
}

// Gives false when the dialog is not to be shown: the init procedure failed
// or raised an error (its code in `raised`).
bool initialise(ADMDialogRec& dialog, ADMDialogInitProc init, ASInt32& raised)
{
    if (init == nullptr)
        return true;
    InitCall call = {init, &dialog, 0};
    raised = runInFrame(runInit, &call);
    return raised == 0 && call.result == 0;
}

void endDialog(ADMDialogRec& dialog, ASInt32 itemId)
{
    dialog.ended = true;
    dialog.endedBy = itemId;
}

void HOSTCALL itemDefaultNotify(ADMItemRef item, ADMNotifierRef)
{
    ADMItemRec* pressed = liveItem(item);
    if (pressed == nullptr || !pressed->dialog->modal || pressed->shape.id == noItem)
        return;
    ADMDialogRec& dialog = *pressed->dialog;
    if (pressed->shape.id == dialog.defaultItem || pressed->shape.id == dialog.cancelItem)
        endDialog(dialog, pressed->shape.id);
}

ADMItemRec* itemOf(ADMDialogRec& dialog, ASInt32 itemId)
{
    return const_cast<ADMItemRec*>(findItem(dialog, itemId));
}

// A press as the user makes it: an automatic check box ticks or unticks
// first, then the item's notify procedure runs, or the default handling.
ASInt32 press(ADMItemRec* item)
{
    if (item == nullptr || !isVisible(item->shape) || !isEnabled(item->shape))
        return 0;
    if (isAutomaticCheckBox(item->shape))
        item->checked = !item->checked;
    ADMNotifierRec notifier;
    if (item->notify == nullptr) {
        itemDefaultNotify(item, &notifier);
        return 0;
    }
    NotifyCall call = {item->notify, item, &notifier};
    return runInFrame(runNotify, &call);
}

ASInt32 perform(ADMDialogRec& dialog, const DialogAction& action)
{
    switch (action.kind) {
    case DialogAction::pressItem:
        return press(itemOf(dialog, action.itemId));
    case DialogAction::pressEnter:
        return press(itemOf(dialog, dialog.defaultItem));
    case DialogAction::pressEscape:
        return press(itemOf(dialog, dialog.cancelItem));
    case DialogAction::closeWindow:
        endDialog(dialog, dialog.cancelItem);
        return 0;
    }
    return 0;
}

// Everything with a destructor lives in here; a host error that the plug-in
// raised comes out as its code in `raised`.
ASInt32 runModal(ADMPluginRef plugin, const char* name, ASInt32 templateId, ADMDialogInitProc init,
                 ASInt32& raised)
{
    try {
        DialogOwner dialog(buildDialog(plugin, name, templateId, true));
        ADMDialogRec* shown = dialog.get();
        if (shown == nullptr || !initialise(*shown, init, raised))
            return noItem;
        dialog.show();
        while (!shown->ended && raised == 0)
            raised = perform(*shown, dialogUser().nextAction(*shown));
        return raised == 0 ? shown->endedBy : noItem;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tobrinel: dialog %d: %s\n", static_cast<int>(templateId), error.what());
    }
    return noItem;
}

ADMDialogRec* createModeless(ADMPluginRef plugin, const char* name, ASInt32 templateId, ADMDialogInitProc init,
                             ASInt32& raised)
{
    try {
        DialogOwner dialog(buildDialog(plugin, name, templateId, false));
        if (dialog.get() == nullptr || !initialise(*dialog.get(), init, raised))
            return nullptr;
        dialog.show();
        return dialog.release();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tobrinel: dialog %d: %s\n", static_cast<int>(templateId), error.what());
    }
    return nullptr;
}

ASInt32 HOSTCALL dialogModal(ADMPluginRef plugin, const char* name, ASInt32 templateId, ASInt32,
                             ADMDialogInitProc init, void*, ASInt32)
{
    ASInt32 raised = 0;
    ASInt32 endedBy = runModal(plugin, name, templateId, init, raised);
    if (raised != 0)
        raiseHostCode(raised);
    return endedBy;
}

ADMDialogRef HOSTCALL dialogCreate(ADMPluginRef plugin, const char* name, ASInt32 templateId, ASInt32,
                                   ADMDialogInitProc init, void*, ASInt32)
{
    ASInt32 raised = 0;
    ADMDialogRef dialog = createModeless(plugin, name, templateId, init, raised);
    if (raised != 0)
        raiseHostCode(raised);
    return dialog;
}

void HOSTCALL dialogDestroy(ADMDialogRef dialog)
{
    // A modal dialog belongs to its Modal call, which ends it.
    if (live(dialog) == nullptr || dialog->modal)
        return;
    forget(dialog);
    delete dialog;
}

void HOSTCALL dialogUpdate(ADMDialogRef dialog)
{
    if (live(dialog) != nullptr && isOnScreen(dialog))
        dialogUser().dialogRedrawn(*dialog);
}

void HOSTCALL dialogSetText(ADMDialogRef dialog, const char* text)
{
    if (live(dialog) != nullptr)
        dialog->title = text != nullptr ? text : "";
}

ADMItemRef HOSTCALL dialogGetItem(ADMDialogRef dialog, ASInt32 itemId)
{
    return live(dialog) != nullptr ? itemOf(*dialog, itemId) : nullptr;
}

void HOSTCALL dialogSetDefaultItemId(ADMDialogRef dialog, ASInt32 itemId)
{
    if (live(dialog) != nullptr)
        dialog->defaultItem = itemId;
}

void HOSTCALL dialogSetCancelItemId(ADMDialogRef dialog, ASInt32 itemId)
{
    if (live(dialog) != nullptr)
        dialog->cancelItem = itemId;
}

void HOSTCALL itemSetNotifyProc(ADMItemRef item, ADMItemNotifyProc notify)
{
    if (liveItem(item) != nullptr)
        item->notify = notify;
}

ADMDialogRef HOSTCALL itemGetDialog(ADMItemRef item) { return liveItem(item) != nullptr ? item->dialog : nullptr; }

void HOSTCALL itemSetText(ADMItemRef item, const char* text)
{
    if (liveItem(item) != nullptr)
        item->text = text != nullptr ? text : "";
}

void HOSTCALL itemSetUnits(ADMItemRef item, ASInt32 units)
{
    if (liveItem(item) != nullptr)
        item->units = units;
}

ASBool HOSTCALL itemGetBooleanValue(ADMItemRef item) { return liveItem(item) != nullptr && item->checked ? 1 : 0; }

void HOSTCALL itemSetIntValue(ADMItemRef item, ASInt32 value)
{
    if (liveItem(item) == nullptr)
        return;
    char text[24];
    std::snprintf(text, sizeof text, item->units == 0 ? "%d" : "%d pt", static_cast<int>(value));
    item->text = text;
}

const ADMDialogSuite dialogSuite = {
    dialogModal, dialogCreate, dialogDestroy, dialogUpdate, dialogSetText, dialogGetItem, dialogSetDefaultItemId,
    dialogSetCancelItemId,
};

const ADMItemSuite itemSuite = {
    itemSetNotifyProc, itemDefaultNotify, itemGetDialog, itemSetText, itemSetUnits, itemGetBooleanValue,
    itemSetIntValue,
};

}  // namespace

const ADMDialogSuite* viewerDialogSuite() { return &dialogSuite; }

const ADMItemSuite* viewerItemSuite() { return &itemSuite; }

const std::vector<const ADMDialogRec*>& shownDialogs() { return onScreen(); }

const ADMItemRec* findItem(const ADMDialogRec& dialog, ASInt32 itemId)
{
    if (itemId == noItem)
        return nullptr;
    for (const std::unique_ptr<ADMItemRec>& item : dialog.items) {
        if (item->shape.id == itemId)
            return item.get();
    }
    return nullptr;
}
