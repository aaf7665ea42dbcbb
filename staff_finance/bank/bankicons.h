// The bank diary's button pictures.
#pragma once

#include <QIcon>

enum class BankIcon { AddLine, ChangeSign };

QIcon bankIcon(BankIcon icon);
