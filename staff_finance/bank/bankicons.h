// The picture of the bank diary's sign button: plus over minus.
#pragma once

#include <QIcon>

QIcon changeSignIcon();
