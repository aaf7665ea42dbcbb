// Opening web addresses, mail addresses and files goes through this seam, so tests record
// what would have opened instead of starting a browser.
#pragma once

#include <QUrl>

class OpenerSeam {
public:
    virtual ~OpenerSeam() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

OpenerSeam& opener();
void setOpener(OpenerSeam* seam);   // not owned; nullptr restores the default opener
void setDefaultOpener(OpenerSeam* seam);   // test programs open nothing
