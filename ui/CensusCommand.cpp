#include "ui/CensusCommand.h"

#include "host/HostTables.h"
#include "split/Census.h"
#include "split/SplitRun.h"
#include "ui/SizeTableFile.h"

void HOSTCALL runCensusCommand(void*)
{
    if (splitRunning()) {
        acroView()->AVAlertNote("A split is already running!");
        return;
    }
    AVDoc view = acroView()->AVAppGetActiveDoc();
    if (view == nullptr) {
        acroView()->AVAlertNote("Please load a pdf document first!");
        return;
    }
    PDDoc source = acroView()->AVDocGetPDDoc(view);
    // The same table a split would read when its Options dialog opens.
    readSizeTableFile();
    countPageSizes(source, sizeClassTable.count);
}
