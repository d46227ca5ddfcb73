#version 330 core
// Depth pass: the framebuffer has no colour buffer; only the depth is kept.
void main()
{
}
