void() broken =
{
	local float x;
	x = self.
void() good =
{
	dprint("ok");
};
float half(float a) {
	return a +
float later(float b) { return b; }
