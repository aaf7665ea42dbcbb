// The two renderers of a sticker's rows over one record of label data: drawn on the page printer
// (texts, boxes, barcodes), or written as a DataMax line program to the label printer.
#pragma once

#include <QString>

class TDataSet;
class TTvADOConnection;

// Draws sticker StickerCode (positive) once, Copies copies, on the printer PrinterName names: the
// installed printer of that name, else the first whose name holds it, else the default one.
// Every row is read and checked first, so a row the renderer cannot draw stops it with a
// message before anything reaches the printer. Gives true once the printer took the label.
bool PrintStickerOnCanvas(TTvADOConnection& connection, int MarketerCode, int UserCode, int StickerCode, int Copies,
                          const QString& PrinterName, TDataSet& DataSet);

// The line program of StickerCode with the quantity, as one raw job; nothing when StickerCode is
// not positive. Gives true once the printer took the job.
bool PrintStickerLines(TTvADOConnection& connection, int StickerCode, int Quantity, const QString& PrinterName,
                       TDataSet& DataSet);
