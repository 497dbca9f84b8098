<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDialog</name>
    <message>
        <source>使用说明：
	个别签名样式文字不完整，请换一种签名样式继续设计。</source>
        <translation>Usage:
	A few styles lack some characters; switch to another style.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>CDrawPanel</name>
    <message>
        <source>签名预览：%1，%2，%3，%4 × %5 像素</source>
        <translation>Signature preview: %1, %2, %3, %4 × %5 pixels</translation>
    </message>
</context>
<context>
    <name>CMainDialog</name>
    <message>
        <source>岚澈工作室 出品</source>
        <translation>Made by Velqua Studio</translation>
    </message>
    <message>
        <source>图片尺寸：%1 X %2</source>
        <translation>Picture size: %1 × %2</translation>
    </message>
    <message>
        <source>缺字：</source>
        <translation>Missing: </translation>
    </message>
    <message>
        <source>没有样式能完整显示</source>
        <translation>No style draws the whole name</translation>
    </message>
    <message>
        <source>可完整显示：</source>
        <translation>Drawn whole by: </translation>
    </message>
    <message>
        <source>已用%1补全：%2</source>
        <translation>Filled from %1: %2</translation>
    </message>
    <message>
        <source>名字太长，已截去…</source>
        <translation>Name too long: its end is cut off…</translation>
    </message>
    <message>
        <source>墨色难以看清：与底色的对比度仅 %1:1</source>
        <translation>Ink hard to read: its contrast with the ground is only %1:1</translation>
    </message>
    <message>
        <source>墨色与红色印章相近，印章难以分辨</source>
        <translation>Ink close to the seal&apos;s red: the seal does not stand out</translation>
    </message>
    <message>
        <source>保存图片(&amp;S)</source>
        <translation>&amp;Save Picture</translation>
    </message>
    <message>
        <source>预览(&amp;F)</source>
        <translation>Pre&amp;view</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>裁去空白(&amp;R)</source>
        <translation>T&amp;rim Margins</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>官方网站(&amp;G)</source>
        <translation>&amp;Website</translation>
    </message>
    <message>
        <source>作者微博(&amp;W)</source>
        <translation>Author&apos;s &amp;Microblog</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>签名样式(&amp;Y)</source>
        <translation>St&amp;yle</translation>
    </message>
    <message>
        <source>缺字补全(&amp;B)</source>
        <translation>Fill &amp;Missing Characters</translation>
    </message>
    <message>
        <source>颜色风格(&amp;C)</source>
        <translation>&amp;Color</translation>
    </message>
    <message>
        <source>加盖印章(&amp;M)</source>
        <translation>&amp;Maker's Stamp</translation>
    </message>
    <message>
        <source>姓名印章(&amp;N)</source>
        <translation>&amp;Name Seal</translation>
    </message>
    <message>
        <source>不盖印章(&amp;O)</source>
        <translation>N&amp;o Stamp</translation>
    </message>
    <message>
        <source>朱文(&amp;Z)</source>
        <translation>Red Strokes (&amp;Zhuwen)</translation>
    </message>
    <message>
        <source>白文(&amp;W)</source>
        <translation>&amp;White Strokes (Baiwen)</translation>
    </message>
    <message>
        <source>印章</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>印章刻法</source>
        <translation>Seal Cut</translation>
    </message>
    <message>
        <source>构图</source>
        <translation>Composition</translation>
    </message>
    <message>
        <source>平排(&amp;P)</source>
        <translation>&amp;Plain</translation>
    </message>
    <message>
        <source>签名式(&amp;D)</source>
        <translation>&amp;Designed</translation>
    </message>
    <message>
        <source>连笔式(&amp;F)</source>
        <translation>&amp;Flowing</translation>
    </message>
    <message>
        <source>签入PDF文档(&amp;D)…</source>
        <translation>Sign a PDF &amp;Document…</translation>
    </message>
    <message>
        <source>签入PDF文档</source>
        <translation>Sign a PDF Document</translation>
    </message>
    <message>
        <source>PDF文档(*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>保存签好的PDF文档</source>
        <translation>Save the Signed PDF Document</translation>
    </message>
    <message>
        <source>无法打开“%1”：它不是PDF文档，或者已加密。</source>
        <translation>Cannot open “%1”: it is not a PDF document, or it is encrypted.</translation>
    </message>
    <message>
        <source>PDF文档没有签入。
原因：%1</source>
        <translation>The PDF document was not signed.
Reason: %1</translation>
    </message>
    <message>
        <source>已签入：%1</source>
        <translation>Signed: %1</translation>
    </message>
    <message>
        <source>墨色(&amp;I)</source>
        <translation>&amp;Ink</translation>
    </message>
    <message>
        <source>风格本色(&amp;S)</source>
        <translation>The &amp;Style&apos;s Own</translation>
    </message>
    <message>
        <source>其他颜色(&amp;O)…</source>
        <translation>&amp;Other Color…</translation>
    </message>
    <message>
        <source>墨色</source>
        <translation>Ink</translation>
    </message>
    <message>
        <source>图片尺寸(&amp;T)</source>
        <translation>Si&amp;ze</translation>
    </message>
    <message>
        <source>打印分辨率</source>
        <translation>Print Resolution</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>%1 × %2 像素，%3 dpi 打印为 %4</source>
        <translation>%1 × %2 pixels; at %3 dpi it prints %4</translation>
    </message>
    <message>
        <source>图片没有保存到“%1”。
原因：%2</source>
        <translation>The picture was not saved to “%1”.
Reason: %2</translation>
    </message>
    <message>
        <source>图片没有复制。
原因：%1</source>
        <translation>The picture was not copied.
Reason: %1</translation>
    </message>
    <message>
        <source>已复制图片</source>
        <translation>Picture copied</translation>
    </message>
    <message>
        <source>预览(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>复制图片(&amp;C)</source>
        <translation>&amp;Copy Picture</translation>
    </message>
    <message>
        <source>复制设计链接(&amp;L)</source>
        <translation>Copy Design &amp;Link</translation>
    </message>
    <message>
        <source>已复制设计链接</source>
        <translation>Design link copied</translation>
    </message>
    <message>
        <source>粘贴的是一个签名设计的链接。打开这个设计吗？</source>
        <translation>What was pasted is the link of a signature design. Open that design?</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>导出印章(&amp;E)…</source>
        <translation>&amp;Export Seal…</translation>
    </message>
    <message>
        <source>“%1”中没有能刻成印章的字。</source>
        <translation>“%1” has no letter a seal can be cut from.</translation>
    </message>
    <message>
        <source>印章已保存：%1</source>
        <translation>Seal saved: %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <comment>a style left out and why</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>；</source>
        <comment>between styles left out</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>字体没有载入，未列出的签名样式：%1</source>
        <translation>A font did not load; styles left out: %1</translation>
    </message>
    <message>
        <source>输入姓名(&amp;N)：</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>颜色风格(&amp;O)：</source>
        <translation>C&amp;olor style:</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>写成签名的姓名；输入稍停后预览和样式列表随之更新</source>
        <translation>The name to make a signature of; the preview and the styles follow a moment after typing stops</translation>
    </message>
    <message>
        <source>颜色风格</source>
        <translation>Color style</translation>
    </message>
    <message>
        <source>签名图片的背景和文字颜色</source>
        <translation>The background and text colors of the signature picture</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>立即按输入的姓名更新预览和样式列表</source>
        <translation>Updates the preview and the styles with the name typed, at once</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>把签名图片保存为文件</source>
        <translation>Saves the signature picture to a file</translation>
    </message>
    <message>
        <source>签名预览</source>
        <translation>Signature preview</translation>
    </message>
    <message>
        <source>按所选样式、颜色风格和尺寸绘制的签名图片</source>
        <translation>The signature picture in the chosen style, color style and size</translation>
    </message>
    <message>
        <source>签名样式</source>
        <translation>Signature styles</translation>
    </message>
    <message>
        <source>每种样式写出的姓名；选中的样式用于签名图片</source>
        <translation>The name written in each style; the selected style makes the picture</translation>
    </message>
    <message>
        <source>在浏览器中打开岚澈工作室的网站</source>
        <translation>Opens Velqua Studio&apos;s website in the browser</translation>
    </message>
    <message>
        <source>图片尺寸</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>姓名提示</source>
        <translation>Notes on the name</translation>
    </message>
    <message>
        <source>墨色提示</source>
        <translation>Notes on the ink</translation>
    </message>
    <message>
        <source>出品链接</source>
        <translation>Maker&apos;s link</translation>
    </message>
</context>
<context>
    <name>CPdfPageView</name>
    <message>
        <source>页面与签名位置</source>
        <translation>Page and signature place</translation>
    </message>
    <message>
        <source>方向键移动签名，加号和减号改变大小，按住 Shift 步长加大</source>
        <translation>Arrow keys move the signature, plus and minus resize it; with Shift, in larger steps</translation>
    </message>
</context>
<context>
    <name>CSignPdfDialog</name>
    <message>
        <source>签入PDF文档</source>
        <translation>Sign a PDF Document</translation>
    </message>
    <message>
        <source>左边距</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>上边距</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>页码(&amp;P)：</source>
        <translation>&amp;Page:</translation>
    </message>
    <message>
        <source>左边距(&amp;X)：</source>
        <translation>&amp;Left:</translation>
    </message>
    <message>
        <source>上边距(&amp;Y)：</source>
        <translation>&amp;Top:</translation>
    </message>
    <message>
        <source>宽度(&amp;W)：</source>
        <translation>&amp;Width:</translation>
    </message>
    <message>
        <source>拖动签名放到位置，拖动右下角改变大小；
在页面上用方向键移动，加号和减号改变大小。</source>
        <translation>Drag the signature into place and its lower right corner to resize it;
on the page, the arrow keys move it and plus and minus resize it.</translation>
    </message>
</context>
<context>
    <name>CStyleListBox</name>
    <message numerus="yes">
        <source>缺%n字</source>
        <translation>
            <numerusform>%n missing</numerusform>
            <numerusform>%n missing</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>补%n字</source>
        <translation>
            <numerusform>%n filled</numerusform>
            <numerusform>%n filled</numerusform>
        </translation>
    </message>
    <message>
        <source>合文签</source>
        <comment>style gloss</comment>
        <translation>合文签 — joined-character signature</translation>
    </message>
    <message>
        <source>艺术签</source>
        <comment>style gloss</comment>
        <translation>艺术签 — artistic signature</translation>
    </message>
    <message>
        <source>篆体签</source>
        <comment>style gloss</comment>
        <translation>篆体签 — seal script</translation>
    </message>
    <message>
        <source>草书签</source>
        <comment>style gloss</comment>
        <translation>草书签 — cursive script</translation>
    </message>
    <message>
        <source>行书签</source>
        <comment>style gloss</comment>
        <translation>行书签 — running script</translation>
    </message>
    <message>
        <source>商务签</source>
        <comment>style gloss</comment>
        <translation>商务签 — business signature</translation>
    </message>
    <message>
        <source>缺字：</source>
        <translation>Missing: </translation>
    </message>
    <message>
        <source>已补全：</source>
        <translation>Filled: </translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the items of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1等%2字</source>
        <translation>%1… (%2 in all)</translation>
    </message>
    <message>
        <source>能写出整个姓名</source>
        <translation>Draws the whole name</translation>
    </message>
</context>
<context>
    <name>ColorStyle</name>
    <message>
        <source>古典风格</source>
        <translation>Classic</translation>
    </message>
    <message>
        <source>白底黑字</source>
        <translation>Black on White</translation>
    </message>
    <message>
        <source>黑底白字</source>
        <translation>White on Black</translation>
    </message>
    <message>
        <source>透明背景</source>
        <translation>Transparent</translation>
    </message>
</context>
<context>
    <name>ExportFormat</name>
    <message>
        <source>PNG图片(*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>JPG图片(*.jpg)</source>
        <translation>JPG picture (*.jpg)</translation>
    </message>
    <message>
        <source>GIF图片(*.gif)</source>
        <translation>GIF picture (*.gif)</translation>
    </message>
    <message>
        <source>BMP位图(*.bmp)</source>
        <translation>BMP bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>SVG矢量图(*.svg)</source>
        <translation>SVG vector drawing (*.svg)</translation>
    </message>
    <message>
        <source>PDF文档(*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
</context>
<context>
    <name>GuardedHandler</name>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>遇到了不恰当的参数。</source>
        <translation>Encountered an improper argument.</translation>
    </message>
    <message>
        <source>操作没有完成，出现了意外的错误。
原因：%1</source>
        <translation>The action was not completed: an unexpected error occurred.
Reason: %1</translation>
    </message>
</context>
<context>
    <name>InkColor</name>
    <message>
        <source>蓝黑(&amp;B)</source>
        <translation>&amp;Blue-Black</translation>
    </message>
    <message>
        <source>蓝(&amp;L)</source>
        <translation>B&amp;lue</translation>
    </message>
    <message>
        <source>朱红(&amp;V)</source>
        <translation>&amp;Vermilion</translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>无法打开链接。请复制下面的地址，在浏览器中打开：
%1</source>
        <translation>The link could not be opened. Copy the address below and open it in a browser:
%1</translation>
    </message>
</context>
<context>
    <name>PreviewDrag</name>
    <message>
        <source>图片无法拖出。
原因：%1</source>
        <translation>The picture could not be dragged out.
Reason: %1</translation>
    </message>
</context>
<context>
    <name>PrintResolution</name>
    <message>
        <source>%1 × %2 厘米</source>
        <translation>%1 × %2 cm</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>SizePreset</name>
    <message>
        <source>小图片</source>
        <translation>Small Picture</translation>
    </message>
    <message>
        <source>中等图片</source>
        <translation>Medium Picture</translation>
    </message>
    <message>
        <source>大图片</source>
        <translation>Large Picture</translation>
    </message>
</context>
<context>
    <name>product</name>
    <message>
        <source>岚澈艺术签名设计(VelquaSignatureDesign)</source>
        <translation>Velqua Signature Design</translation>
    </message>
</context>
</TS>
