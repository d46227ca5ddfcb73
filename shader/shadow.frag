#version 330 core
// Depth pass: only the depth is kept.
void main()
{
}
