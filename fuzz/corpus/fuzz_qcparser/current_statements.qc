// Every statement of the current dialect, in one place.

float(float n) collatz_steps =
{
	float steps = 0;
	while (n != 1)
	{
		if (n % 2)
			n = 3 * n + 1;
		else
			n /= 2;
		steps++;
	}
	return steps;
};

void(entity e) statements_test =
{
	local float i, j;
	vector v;
	entity head;
	string s = "x";

	for (i = 0, j = 10; i < j; i++, j--)
	{
		if (i == 3)
			continue;
		if (i > 7)
			break;
	}

	do
	{
		i -= 1;
	} while (i > 0);

	switch (e.health)
	{
	case 0:
		goto done;
	case 1 .. 10:
		e.effects |= 8;
		break;
	default:
		e.effects &~= 8;
	}

	if not (e.takedamage)
		return;

	head = findradius(e.origin, 200);
	while (head)
	{
		v = head.origin - e.origin;
		v_x = v_x * 0.5;
		head.velocity = v * (1 / vlen(v));
		head = head.chain;
	}

	i = e.flags & FL_ONGROUND ? 1 : 0;
	j = !i && (e.waterlevel >= 2 || e.watertype == -3);
	i = (i << 2) | (j >> 1) ^ 1;
	v = v >< '0 0 1';
	e.(e.fieldpointer) = 1;
	s = strcat(s, "y");
	;
done:
	e.nextthink = time;
};
