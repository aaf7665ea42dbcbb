// The record keys the list screens share.
#pragma once

class TDataSet;

// Page Up and Down (with Ctrl: first and last; Page Down past the end: a new record), Insert,
// and Ctrl+Home and Ctrl+End. Gives true when the key was one of these.
bool HandleRecordKey(TDataSet& ds, int key, bool ctrl, bool canInsert);
