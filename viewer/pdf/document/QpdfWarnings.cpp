/*
 * Silences warnings in libqpdf's shared default logger, leaving its other output alone.
 */
#include "viewer/pdf/document/QpdfWarnings.h"

#include <qpdf/QPDFLogger.hh>

void keepLibraryWarningsQuiet()
{
    std::shared_ptr<QPDFLogger> logger = QPDFLogger::defaultLogger();
    logger->setWarn(logger->discard());
}
