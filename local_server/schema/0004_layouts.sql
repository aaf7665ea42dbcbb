-- The font size of a screen's lines grid, kept in its window row.
ALTER TABLE Screens ADD COLUMN ScrGridFontSize INTEGER NOT NULL DEFAULT 0;
