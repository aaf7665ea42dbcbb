-- Screen and grid layouts per user: the window's row ("General") and one row per grid column.

-- procedure SP1050i_Screens;1
-- Called on every close of a screen: the row is written over when it exists.
INSERT INTO Screens (UserCode, ScreenName, FieldName, Width, Position, Visible, ReadOnly,
                     ScrTop, ScrHeight, ScrWidth, ScrLeft, ScrType)
VALUES (@PUserCode, @ScreenName, @FieldName, coalesce(@Width, 0), coalesce(@Position, 0),
        coalesce(@Visible, 1), coalesce(@ReadOnly, 0), coalesce(@ScrTop, 0), coalesce(@ScrHeight, 0),
        coalesce(@ScrWidth, 0), coalesce(@Scrleft, 0), coalesce(@ScrType, 0))
ON CONFLICT (UserCode, ScreenName, FieldName) DO UPDATE SET
    Width = excluded.Width, Position = excluded.Position, Visible = excluded.Visible,
    ReadOnly = excluded.ReadOnly, ScrTop = excluded.ScrTop, ScrHeight = excluded.ScrHeight,
    ScrWidth = excluded.ScrWidth, ScrLeft = excluded.ScrLeft, ScrType = excluded.ScrType;

-- procedure SP1050u_Screens;1
-- One grid column; a column without a row yet gets one, so a first save is not lost.
INSERT INTO Screens (UserCode, ScreenName, FieldName, Width, Position, Visible, ReadOnly, ScrType)
VALUES (@PUserCode, @ScreenName, @FieldName, coalesce(@Width, 0), coalesce(@Position, 0),
        coalesce(@Visible, 1), coalesce(@ReadOnly, 0), coalesce(@ScrType, 0))
ON CONFLICT (UserCode, ScreenName, FieldName) DO UPDATE SET
    Width = excluded.Width, Position = excluded.Position, Visible = excluded.Visible,
    ReadOnly = excluded.ReadOnly, ScrType = coalesce(@ScrType, Screens.ScrType);
