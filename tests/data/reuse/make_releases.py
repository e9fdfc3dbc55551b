#!/usr/bin/env python3
# Writes the invented PhotoBox 4 and 5 language files that the reuse tests and the
# release benchmark use: 4.0's English, its translation by hand, 5.0's English and
# the translator's later translation of 5.0 (for measuring, never an input).
# GBK with CR LF lines, as the programs ship them.
import os

here = os.path.dirname(os.path.abspath(__file__))

# (section, key, English 4.0, Chinese 4.0, English 5.0, Chinese 5.0); None: absent.
S = []
def e(section, key, en4, zh4, en5="same", zh5="same"):
    if en5 == "same":
        en5 = en4
    if zh5 == "same":
        zh5 = zh4
    S.append((section, key, en4, zh4, en5, zh5))

# Menus: numeric keys grouped by thousands, bracket markers in the old Chinese.
e("Menu", "1000", "&File", "文件[&F]", zh5="文件(&F)")
e("Menu", "1001", "&New\tCtrl+N", "新建(&N)\tCtrl+N")
e("Menu", "1002", "&Open...\tCtrl+O", "打开(&O)...\tCtrl+O")
e("Menu", "1003", "Open &Recent", "最近打开（&R）", zh5="最近打开(&R)")
e("Menu", "1004", "&Save\\tCtrl+S", "保存(&S)\\tCtrl+S")
e("Menu", "1005", "Save &As...\\tCtrl+Shift+S", "另存为(&A)...\\tCtrl+Shift+S")
e("Menu", "1006", "&Export as PNG...", "导出为 PNG(&E)...")
e("Menu", "1007", "&Print...\tCtrl+P", "打印(&P)...\tCtrl+P")
e("Menu", "1008", "Page Set&up...", "页面设置(&U)...")
e("Menu", "1009", "&Close", "关闭(&C)")
e("Menu", "1010", "E&xit\tAlt+F4", "退出(&X)\tAlt+F4")
e("Menu", "2000", "&Edit", "编辑（&E）", zh5="编辑(&E)")
e("Menu", "2001", "&Undo\tCtrl+Z", "撤销(&U)\tCtrl+Z")
e("Menu", "2002", "&Redo\tCtrl+Y", "重做(&R)\tCtrl+Y")
e("Menu", "2003", "Cu&t\tCtrl+X", "剪切(&T)\tCtrl+X")
e("Menu", "2004", "&Copy\tCtrl+C", "复制(&C)\tCtrl+C")
e("Menu", "2005", "&Paste\tCtrl+V", "粘贴(&P)\tCtrl+V")
e("Menu", "2006", "&Delete\tDel", "删除(&D)\tDel")
e("Menu", "2007", "Select &All\tCtrl+A", "全选(&A)\tCtrl+A")
e("Menu", "2008", "&Rotate Left", "向左旋转(&R)")
e("Menu", "2009", "Rotate &Right", "向右旋转(&R)")
e("Menu", "2010", "&Crop...", "裁剪(&C)...")
e("Menu", "2011", "Re&size...", "调整大小(&S)...")
e("Menu", "2012", "&Preferences...", "首选项(&P)...", en5="&Settings...", zh5="设置(&S)...")
e("Menu", "3000", "&View", "视图[V]", zh5="视图(&V)")
e("Menu", "3001", "Zoom &In\tCtrl++", "放大(&I)\tCtrl++")
e("Menu", "3002", "Zoom &Out\tCtrl+-", "缩小(&O)\tCtrl+-")
e("Menu", "3003", "&Actual Size\tCtrl+0", "实际大小(&A)\tCtrl+0")
e("Menu", "3004", "&Fit to Window", "适合窗口(&F)")
e("Menu", "3005", "&Full Screen\tF11", "全屏(&F)\tF11")
e("Menu", "3006", "Show &Toolbar", "显示工具栏(&T)")
e("Menu", "3007", "Show &Status Bar", "显示状态栏(&S)")
e("Menu", "3008", "&Slide Show", "幻灯片放映(&S)")
e("Menu", "4000", "&Help", "帮助[&H]", zh5="帮助(&H)")
e("Menu", "4001", "PhotoBox 4 &Help\tF1", "PhotoBox 4 帮助(&H)\tF1",
  en5="PhotoBox 5 &Help\tF1", zh5="PhotoBox 5 帮助(&H)\tF1")
e("Menu", "4002", "Check for &Updates...", "检查更新(&U)...")
e("Menu", "4003", "&About PhotoBox", "关于 PhotoBox(&A)")
e("Menu", "4004", None, None, "&Keyboard Shortcuts", "键盘快捷键(&K)")

# The toolbar: some keys moved here from the menu in 5.0, some renamed.
e("Toolbar", "TB_OPEN", "Open", "打开")
e("Toolbar", "TB_SAVE", "Save", "保存")
e("Toolbar", "TB_PRINT", "Print", "打印")
e("Toolbar", "TB_ZOOMIN", "Zoom In", "放大", en5=None, zh5=None)
e("Toolbar", "TB_ZOOM_IN", None, None, "Zoom In", "放大")
e("Toolbar", "TB_ZOOMOUT", "Zoom Out", "缩小", en5=None, zh5=None)
e("Toolbar", "TB_ZOOM_OUT", None, None, "Zoom Out", "缩小")
e("Toolbar", "TB_ROTATE", "Rotate", "旋转")
e("Toolbar", "TB_CROP", None, None, "Crop...", "裁剪...")
e("Toolbar", "TB_SLIDESHOW", None, None, "Slide show", "幻灯片放映")

# Dialogs repeat their buttons in every section.
for section in ("OptionsDialog", "ExportDialog", "ResizeDialog", "PrintDialog", "RenameDialog"):
    e(section, "OK", "OK", "确定")
    e(section, "Cancel", "Cancel", "取消")
e("OptionsDialog", "Title", "Preferences", "首选项", en5="Settings", zh5="设置")
e("OptionsDialog", "Apply", "&Apply", "应用(&A)")
e("OptionsDialog", "Help", "&Help", "帮助(&H)")
e("OptionsDialog", "General", "General", "常规")
e("OptionsDialog", "Language", "&Language:", "语言(&L)：")
e("OptionsDialog", "Theme", "&Theme:", "主题(&T)：")
e("OptionsDialog", "StartMax", "Start &maximized", "启动时最大化(&M)")
e("OptionsDialog", "Confirm", "Confirm before &deleting", "删除前确认(&D)")
e("OptionsDialog", "Cache", "Thumbnail cache size (MB):", "缩略图缓存大小 (MB)：")
e("OptionsDialog", "SyncInterval", None, None, "Sync interval (&minutes):", "同步间隔（分钟）(&M)：")
e("OptionsDialog", "Reset", "&Reset to Defaults", "恢复默认设置(&R)")
e("ExportDialog", "Title", "Export", "导出")
e("ExportDialog", "Format", "&Format:", "格式(&F)：")
e("ExportDialog", "Quality", "&Quality:", "质量(&Q)：")
e("ExportDialog", "KeepMeta", "Keep &metadata", "保留元数据(&M)")
e("ExportDialog", "Folder", "Destination &folder:", "目标文件夹(&F)：")
e("ExportDialog", "Browse", "&Browse...", "浏览(&B)...")
e("ExportDialog", "WebP", None, None, "&Export as WebP...", "导出为 WebP(&E)...")
e("ExportDialog", "Close", None, None, "Close", "关闭")
e("ResizeDialog", "Title", "Resize", "调整大小")
e("ResizeDialog", "Width", "&Width:", "宽度(&W)：")
e("ResizeDialog", "Height", "&Height:", "高度(&H)：")
e("ResizeDialog", "KeepRatio", "&Keep aspect ratio", "保持纵横比(&K)")
e("ResizeDialog", "Pixels", "pixels", "像素")
e("ResizeDialog", "Percent", "percent", "百分比")
e("PrintDialog", "Title", "Print", "打印")
e("PrintDialog", "Printer", "&Printer:", "打印机(&P)：")
e("PrintDialog", "Copies", "&Copies:", "份数(&C)：")
e("PrintDialog", "Fit", "&Fit to page", "适合页面(&F)")
e("PrintDialog", "Close", "Close", "结束")
e("RenameDialog", "Title", "Rename", "重命名")
e("RenameDialog", "Pattern", "Name &pattern:", "名称模式(&P)：")
e("RenameDialog", "Start", "&Start at:", "起始编号(&S)：")
e("RenameDialog", "Preview", "Preview", "预览")
e("RenameDialog", "Close", "Close", "关闭")
e("AboutDialog", "Title", "About PhotoBox", "关于 PhotoBox")
e("AboutDialog", "Version", "Version %s", "版本 %s")
e("AboutDialog", "Copyright", "Copyright (C) 2019-2024 PhotoBox Software", "版权所有 (C) 2019-2024 PhotoBox Software",
  en5="Copyright (C) 2019-2026 PhotoBox Software", zh5="版权所有 (C) 2019-2026 PhotoBox Software")
e("AboutDialog", "Close", "Close", "关闭")
e("AboutDialog", "Website", "Visit our &website", "访问我们的网站(&W)")

# Messages: placeholders, one old translation that lost a placeholder.
e("Messages", "Selected", "%d photos selected", "已选择 %d 张照片")
e("Messages", "Copying", "Copying %d of %d files", "正在复制第 %d 个文件，共 %d 个")
e("Messages", "Deleting", "Delete the selected photo?", "要删除选中的照片吗？",
  en5="Delete the selected photos?", zh5="要删除选中的照片吗？")
e("Messages", "CannotOpen", "Cannot open file %s.", "无法打开文件 %s。")
e("Messages", "CannotSave", "Cannot save file %s: %s", "无法保存文件 %s：%s")
e("Messages", "Saved", "Saved %s", "已保存")
e("Messages", "Unsupported", "The format %s is not supported.", "不支持格式 %s。")
e("Messages", "OutOfMemory", "Not enough memory to open the image.", "内存不足，无法打开图像。")
e("Messages", "ConfirmExit", "Do you want to save the changes to %s?", "要保存对 %s 的更改吗？")
e("Messages", "Updated", "PhotoBox is up to date.", "PhotoBox 已是最新版本。")
e("Messages", "NewVersion", "Version %s is available. Download it now?", "版本 %s 已发布。现在下载吗？")
e("Messages", "Resized", "Resized to {0} x {1} pixels", "已调整为 {0} x {1} 像素")
e("Messages", "Rotated", "Rotated %d degrees", "已旋转 %d 度")
e("Messages", "Printing", "Printing page %d of %d...", "正在打印第 %d 页，共 %d 页...")
e("Messages", "NoPrinter", "No printer is installed.", "没有安装打印机。")
e("Messages", "TwoFactor", None, None, "Two-factor login", "双重验证登录")
e("Messages", "SyncDone", None, None, "Sync finished: %d photos uploaded.", "同步完成：已上传 %d 张照片。")
e("Messages", "SyncFailed", None, None, "Sync with cloud failed.", "与云同步失败。")
e("Messages", "Exporting", "Exporting %d of %d photos...", "正在导出第 %d 张照片，共 %d 张...",
  en5="Exporting %d of %d images...", zh5="正在导出第 %d 张图像，共 %d 张...")

# The status bar and tooltips.
e("Status", "Ready", "Ready", "就绪")
e("Status", "Zoom", "Zoom: %d%%", "缩放：%d%%")
e("Status", "Size", "%d x %d pixels", "%d x %d 像素")
e("Status", "Loading", "Loading...", "正在加载...")
e("Status", "Saving", "Saving...", "正在保存...")
e("Tips", "Open", "Open a photo", "打开照片")
e("Tips", "Save", "Save the photo", "保存照片")
e("Tips", "Print", "Print the photo", "打印照片")
e("Tips", "Rotate", "Rotate the photo", "旋转照片")
e("Tips", "Crop", "Crop the photo", "裁剪照片")
e("Tips", "Sync", None, None, "Sync photos with the cloud", "将照片与云同步")
e("Tips", "Share", None, None, "Share the photo", "分享照片")

def write(name, column_en, column_zh, which):
    lines = ["; PhotoBox language file", "[Info]",
             "Language=" + ("English" if which in ("en4", "en5") else "Chinese Simplified"),
             "Version=" + ("4.0" if which in ("en4", "zh4") else "5.0")]
    section = None
    order = list(dict.fromkeys(row[0] for row in S))
    for row in sorted(S, key=lambda row: order.index(row[0])):
        value = row[{"en4": 2, "zh4": 3, "en5": 4, "zh5": 5}[which]]
        if value is None:
            continue
        if row[0] != section:
            section = row[0]
            lines += ["", "[" + section + "]"]
        lines.append(row[1] + "=" + value)
    data = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(here, name), "wb") as f:
        f.write(data.encode("gbk"))

write("photobox4_en.lng", 2, 3, "en4")
write("photobox4_chs.lng", 2, 3, "zh4")
write("photobox5_en.lng", 4, 5, "en5")
write("photobox5_chs_later.lng", 4, 5, "zh5")
