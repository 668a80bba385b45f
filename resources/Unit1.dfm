object StartForm: TStartForm
  Left = 17
  Top = 5
  BorderStyle = bsNone
  Caption = 'StartForm'
  ClientHeight = 450
  ClientWidth = 600
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnClose = FormClose
  OnCreate = FormCreate
  OnPaint = FormPaint
  PixelsPerInch = 96
  Scaled = False
  TextHeight = 13
  object BackgroundImage: TImage
    Left = 0
    Top = 0
    Width = 600
    Height = 450
    Align = alClient
    Picture.Data = file 'background.bmp'
    Visible = False
  end
  object InstallButton: THighlightButton
    Left = 504
    Top = 24
    Width = 73
    Height = 73
    Selected = False
    Mode = hbmNormal
    HighlightColor = clRed
    SelectedTextColor = clSilver
    Glyph.Data = file 'glyph-install.bmp'
    GlyphXoff = 0
    GlyphYoff = 0
    Glyphs = 1
    GlyphTransparent = False
    OffsetOnDown = True
    EraseBackground = False
    DrawFrame = True
    TextXoff = 10
    TextYoff = 0
    TextShadow = False
    Alignment = taLeftJustify
    OnClick = InstallButtonClick
    OnMousePress = ExitButtonMousePress
  end
  object PlayMusicButton: THighlightButton
    Left = 504
    Top = 216
    Width = 73
    Height = 73
    Selected = False
    Mode = hbmNormal
    HighlightColor = clRed
    SelectedTextColor = clSilver
    Glyph.Data = file 'glyph-playcd.bmp'
    GlyphXoff = 0
    GlyphYoff = 0
    Glyphs = 1
    GlyphTransparent = False
    OffsetOnDown = True
    EraseBackground = False
    DrawFrame = True
    TextXoff = 10
    TextYoff = 0
    TextShadow = False
    Alignment = taLeftJustify
    OnClick = PlayMusicButtonClick
    OnMousePress = ExitButtonMousePress
  end
  object ExitButton: THighlightButton
    Left = 504
    Top = 352
    Width = 73
    Height = 73
    Selected = False
    Mode = hbmNormal
    HighlightColor = clRed
    SelectedTextColor = clSilver
    Glyph.Data = file 'glyph-exit.bmp'
    GlyphXoff = 0
    GlyphYoff = 0
    Glyphs = 1
    GlyphTransparent = False
    OffsetOnDown = True
    EraseBackground = False
    DrawFrame = True
    TextXoff = 10
    TextYoff = 0
    TextShadow = False
    Alignment = taLeftJustify
    OnClick = ExitButtonClick
    OnMousePress = ExitButtonMousePress
  end
  object RunButton: THighlightButton
    Left = 504
    Top = 120
    Width = 73
    Height = 73
    Selected = False
    Mode = hbmNormal
    HighlightColor = clRed
    SelectedTextColor = clSilver
    Glyph.Data = file 'glyph-run.bmp'
    GlyphXoff = 0
    GlyphYoff = 0
    Glyphs = 1
    GlyphTransparent = False
    OffsetOnDown = True
    EraseBackground = False
    DrawFrame = True
    TextXoff = 10
    TextYoff = 0
    TextShadow = False
    Alignment = taLeftJustify
    OnClick = RunButtonClick
    OnMousePress = ExitButtonMousePress
  end
  object SoundPlayer: TMediaPlayer
    Left = 112
    Top = 280
    Width = 253
    Height = 30
    DeviceType = dtWaveAudio
    FileName = 'Click.dat'
    Visible = False
    TabOrder = 4
  end
  object CDPlayer: TMediaPlayer
    Left = 112
    Top = 328
    Width = 253
    Height = 30
    DeviceType = dtCDAudio
    Visible = False
    TabOrder = 5
  end
  object MTROP: THighlightButton
    Left = 24
    Top = 24
    Width = 73
    Height = 73
    Selected = False
    Mode = hbmNormal
    HighlightColor = clRed
    SelectedTextColor = clSilver
    Glyph.Data = file 'glyph-mtrop.bmp'
    GlyphXoff = 0
    GlyphYoff = 0
    Glyphs = 1
    GlyphTransparent = False
    OffsetOnDown = True
    EraseBackground = False
    DrawFrame = True
    TextXoff = 10
    TextYoff = 0
    TextShadow = False
    Alignment = taLeftJustify
    OnClick = MTROPClick
    OnMousePress = ExitButtonMousePress
  end
end
